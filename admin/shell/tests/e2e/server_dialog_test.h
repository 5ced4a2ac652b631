#pragma once

#include <functional>

#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/testing/admin_frame_fixture.h"
#include "platform/ui/messages.h"

// The administrator's frame with the server dialogs' resources, and a dialog
// of theirs opened modally, acted on, and closed when the act left it open.
class ServerDialogTest : public AdminFrameTest {
protected:
    void SetUp() override {
        AdminFrameTest::SetUp();
        RegisterServerDialogResources();
    }

    template <class D>
    void WithDialog(const std::function<void(D&)>& act) {
        WhileOpen<D>(
            [&] {
                D dialog(frame_.get());
                dialog.DoModal();
            },
            [&](D& dialog) {
                act(dialog);
                if (dialog.GetResult() == -1) {
                    dialog.EndDialog(ui::IDCANCEL);
                }
            });
    }
};
