#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "desktop/ui/off_screen_device_context.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image_list.h"
#include "platform/ui/window.h"

// The colours of a message display's box and text.
struct CAreaMessagingColours {
    ui::COLORREF fill = ui::RGB(244, 245, 247);
    // The filled shadow two pixels around the box and the box's own outline.
    ui::COLORREF shade = ui::RGB(211, 214, 218);
    ui::COLORREF outline = ui::RGB(169, 177, 184);        // one pixel outside
    ui::COLORREF outer_outline = ui::RGB(214, 220, 231);  // two pixels outside
    ui::COLORREF text = ui::RGB(0, 0, 0);
};

// Which image of the list stands before which line.
struct CClientAreaMessagingDisplayImageLocationEntry {
    int32_t line_index = 0;
    int32_t image_index = -1;
};

// A centred box of message lines, with 20-pixel images before some of them,
// laid over a view that has nothing to show (not logged in, no results).
// The first line is a heading, centred and set apart by 8 pixels; the
// others start 10 pixels inside the content's left edge. A subclass fills
// the lines in Refresh and the images in LoadImages; CResourceMessagingDisplay
// takes both from a table of resource numbers.
class CClientAreaMessagingDisplay : public ui::Window {
public:
    static constexpr int32_t kControlId = 0xFFFF;
    static constexpr int32_t kImageWidth = 20;

    CClientAreaMessagingDisplay();
    ~CClientAreaMessagingDisplay() override;

    // Creates the window over the parent's client area (or the position
    // rectangle); false for a null parent or when the window fails.
    virtual bool Create(ui::Window* parent);
    // Moves the window over the position rectangle, or the parent's whole
    // client area when that is empty, and repaints it at once.
    virtual bool FitToParent();
    // Empties the lines and images; a subclass calls this first, then adds
    // its own.
    virtual bool Refresh();
    virtual bool SetMessageById(int32_t string_id);
    // Appends a line below the others; an empty text is refused.
    virtual bool SetMessage(const CBrixString& text);
    // False when the line already has an image.
    virtual bool AddImage(int32_t line_index, int32_t image_index);
    virtual bool HasImage(int32_t line_index);
    // Called at creation; the base loads nothing.
    virtual bool LoadImages();
    virtual void LayoutContent();
    virtual bool DrawContent();
    virtual bool DrawMessage();
    // The content rectangle grown by 10 on every side; empty stays empty.
    virtual ui::Rect GetFrameRect();
    virtual ui::Rect GetContentRect();
    virtual void SetContentRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual ui::Rect GetPositionRect();
    virtual void SetPositionRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Refreshes the content and shows or hides the window.
    void SetVisible(bool shown);
    bool IsShown() const { return shown_; }
    void Reset();
    void RemoveAllImages() { image_locations_.clear(); }

    void SetColours(const CAreaMessagingColours& colours) { colours_ = colours; }
    const CAreaMessagingColours& GetColours() const { return colours_; }
    const std::vector<CBrixString>& GetLines() const { return lines_; }
    ui::ImageList& GetImages() { return images_; }
    const ui::Font& GetMessageFont() const { return message_font_; }

    void OnPaint(ui::DC& dc) override;

private:
    // The image index of a line; -1 for none.
    int32_t ImageOfLine(int32_t line_index) const;
    // The top of the first line; each later one follows by the line height
    // plus 8, and the heading by 8 more.
    int32_t FirstLineTop(int32_t line_height) const;

    ui::Window* parent_ = nullptr;
    std::vector<CBrixString> lines_;
    ui::COLORREF background_colour_ = ui::GetSysColor(ui::COLOR_WINDOW);
    COffScreenDeviceContext buffer_;
    bool shown_ = true;
    ui::Rect content_;
    ui::Font message_font_;
    ui::ImageList images_;
    std::map<int32_t, CClientAreaMessagingDisplayImageLocationEntry> image_locations_;
    ui::Rect position_;
    CAreaMessagingColours colours_;
};
