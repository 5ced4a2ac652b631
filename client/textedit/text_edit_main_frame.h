#pragma once

#include <cstdint>

#include "foundation/images/brix_image.h"
#include "foundation/text/brix_string.h"

namespace ui {
class Window;
}

// What the rich text editor needs of the client's main frame: the word list
// for spelling and the Auto Correct choice kept in the client options. The
// client's main frame implements it; a control without one checks no
// spelling, corrects no words and adds no words.
class CTextEditMainFrame {
public:
    virtual ~CTextEditMainFrame() = default;

    virtual int32_t GetDictionaryWordCount() = 0;
    // False for an empty word; whether the word (any width and case) is
    // known.
    virtual bool IsDictionaryWord(const CBrixString& word) = 0;
    // The word as the list holds it (lower case), or null.
    virtual const CBrixString* FindDictionaryWord(const CBrixString& word) = 0;
    // Enters the word and appends it to the user's word file; true when it
    // was new.
    virtual bool AddDictionaryWord(const CBrixString& word) = 0;
    // The Auto Correct setting of every editor: on when never stored.
    virtual bool GetAutoCorrectOption() = 0;
    // Stores the setting at once.
    virtual bool SetAutoCorrectOption(bool on) = 0;
    // Opens the client's help at a topic.
    virtual void ShowHelpTopic(int32_t /*topic*/) {}
    // A message of the editor's dialogs; the button pressed. Through the
    // desktop services unless the frame shows its own.
    virtual int32_t ShowMessageBox(ui::Window* owner, const CBrixString& text, uint32_t style);
    // A new temporary file for a picture (made empty, for the owner only);
    // empty when none can be made. The toolkit's by default.
    virtual CBrixString GetTempImagePath(const CBrixString& extension);
    // The picture fitted into width x height as a JPEG file.
    virtual bool SaveImageAsJPEG(const CBrixString& path, int32_t width, int32_t height,
                                 const CBrixImage& image);
};
