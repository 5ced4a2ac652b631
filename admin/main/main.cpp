#include "admin/main/administrator_app.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
    // Loads the fonts and sets the numeric locale back to "C".
    ui::Application application(argc, argv);
    CAdministratorApp program;
    if (!program.InitInstance()) {
        return program.FoundPreviousInstance() ? 0 : 1;
    }
    return application.exec();
}
