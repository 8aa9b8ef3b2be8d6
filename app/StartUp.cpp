/*
 * Initialises the application, creates the main form and runs the message loop, in that order. Any
 * exception is shown instead of escaping, and the function returns 0.
 */
#include "app/StartUp.h"

#include <exception>

namespace korventa {

int RunStartUp(ui::Application& application, const MainFormFactory& createMainForm, int showCommand) noexcept {
    try {
        application.Initialize();
        application.CreateForm(createMainForm);
        application.Run(showCommand);
    } catch (...) {
        application.ShowAnyException(std::current_exception());
    }
    return 0;
}

}  // namespace korventa
