#pragma once

class CClientInterface;
class COptions;

namespace ui {
class ToolBar;
}

// What a self-drawn control asks of the main frame it belongs to: the
// options object, the theme of its tool bar and, in the client, the server
// interface. The application main frame implements it.
class CControlOwnerFrame {
public:
    virtual ~CControlOwnerFrame() = default;

    virtual COptions* GetOptions() = 0;
    // Gives a control's tool bar the application's look.
    virtual void ApplyToolBarTheme(ui::ToolBar* tool_bar) = 0;
    // Null in a program without a server connection of this kind.
    virtual CClientInterface* GetClientInterface() { return nullptr; }
};
