/*
 * Fills and draws the two boxes of the server properties panel. The boxes hold no figures of their
 * own: GetRows builds label and value pairs from the panel's statistics on each call, and both
 * DrawRows and GetShownParts walk that list with the same start and step, so the reported parts
 * line up with the painted rows. CreateInPanel makes the row font; until it has succeeded, drawing
 * falls back to the dialog font.
 */
#include "admin/server/server_properties_groups.h"

#include <string>

#include "admin/resources/server_window_resource_ids.h"
#include "admin/server/server_properties_panel.h"
#include "admin/server/server_run_time.h"
#include "foundation/text/number_text.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/dc.h"
#include "platform/ui/resources.h"

namespace {

CBrixString NumberText(int64_t value) { return CBrixString(std::to_string(value).c_str()); }

}  // namespace

bool CServerPropertiesGroupBase::CreateInPanel(int32_t id, int32_t caption_id) {
    if (panel_ == nullptr || !CreateWithCaption(panel_, id, caption_id)) {
        return false;
    }
    SetBackgroundColour(kBackground);
    const ui::Font* panel_font = panel_->OnGetFont();
    ui::LogFont normal = panel_font != nullptr ? panel_font->GetLogFont()
                                               : ui::GetDialogFont().GetLogFont();
    // Only the weight is replaced, so the rows keep the face and size of the panel's font.
    normal.weight = ui::FW_NORMAL;
    row_font_.Delete();
    row_font_.Create(normal);
    return true;
}

void CServerPropertiesGroupBase::OnPaint(ui::DC& dc) {
    // The box's frame and caption, then its rows over them.
    CGroupBox::OnPaint(dc);
    DrawRows(dc);
}

void CServerPropertiesGroupBase::DrawRows(ui::DC& dc) {
    const ui::Font previous = dc.SelectFont(row_font_.IsNull() ? ui::GetDialogFont() : row_font_);
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(ui::RGB(0, 0, 0));
    int32_t y = kFirstRowY;
    for (const CServerPropertiesRow& row : GetRows()) {
        dc.TextOut(kLabelX, y, ui::Resources::String(row.label_id));
        // A row without a value still takes its 18 pixels, so the rows below it keep their places.
        if (!row.value.IsEmpty()) {
            dc.TextOut(kValueX, y, row.value);
        }
        y += kRowHeight;
    }
    dc.SelectFont(previous);
}

std::vector<ui::ShownPart> CServerPropertiesGroupBase::GetShownParts() const {
    std::vector<ui::ShownPart> parts;
    const int32_t right = GetClientRect().right;
    int32_t y = kFirstRowY;
    for (const CServerPropertiesRow& row : GetRows()) {
        CBrixString text = ui::Resources::String(row.label_id);
        text.AppendAnsi("\t");
        text.Append(row.value);
        parts.push_back(ui::ShownPart{text, ui::Rect{kLabelX, y, right, y + kRowHeight}});
        y += kRowHeight;
    }
    return parts;
}

std::vector<CServerPropertiesRow> CServerPropertiesDatabaseGroup::GetRows() const {
    const CAdminDataServerStatistics& figures = GetPanel()->GetStatistics();
    // The run time has to stay at index 5, because kRunTimeArea is worked out from that place. Its
    // text starts at y 18 + 5 * 18 = 108, and the area repainted runs from y 107 to 127 and from x
    // 274 to 394.
    return {
        {IDS_PROPERTY_HOST_NAME, figures.HostAddress},
        {IDS_PROPERTY_DATABASE_FOLDER, GetPanel()->GetDatabaseFolderText()},
        {IDS_PROPERTY_EMAIL_SERVER, figures.EmailServer},
        {IDS_PROPERTY_ADMIN_PORT, NumberText(figures.AdminPort)},
        {IDS_PROPERTY_CLIENT_PORT, NumberText(figures.ClientPort)},
        {IDS_PROPERTY_RUN_TIME, FormatServerRunTime(figures.StartTime, GetCurrentFileTime())},
    };
}

void CServerPropertiesDatabaseGroup::UpdateRunTime() {
    // The box may have no window, for instance when its creation failed; there is nothing to
    // repaint then.
    if (IsWindow()) {
        InvalidateRect(kRunTimeArea);
    }
}

std::vector<CServerPropertiesRow> CServerPropertiesUserGroup::GetRows() const {
    const CAdminDataServerStatistics& figures = GetPanel()->GetStatistics();
    // A time at or before the epoch value counts as no log-in, and the text for that is shown in
    // place of a date.
    const CBrixString last_log_in = figures.LastUserLoginTime > GetEpochFileTime()
                                        ? FormatDateText(figures.LastUserLoginTime, false, false)
                                        : ui::Resources::String(IDS_NEVER_LOGGED_IN);
    return {
        {IDS_PROPERTY_CONNECTIONS, FormatInt64Grouped(figures.LoginCount)},
        {IDS_PROPERTY_TRANSACTIONS, FormatInt64Grouped(figures.RequestCount)},
        {IDS_PROPERTY_USERS_LOGGED_IN, FormatInt64Grouped(figures.UsersLoggedIn)},
        {IDS_PROPERTY_LAST_LOG_IN, last_log_in},
    };
}
