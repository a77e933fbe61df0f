#pragma once
// The one window: menu bar, controls 0..58 at their client positions, and the
// wiring from menu items and controls to the application layer. Behaviour
// lives in the application; this class only turns events into calls.
#include <array>
#include <functional>

#include <QMainWindow>

#include "app/application.h"
#include "shell/control_layout.h"
#include "shell/user_prompts.h"
#include "shell/window_display.h"

class QAction;
class QSpinBox;

namespace vz::shell {

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Application& app, WindowDisplay& display, UserPrompts& prompts);

    // The area below the menu bar; control positions and picking use its coordinates.
    QWidget* clientArea() const { return client_; }
    QWidget* control(int id) const { return controls_.at(id); }
    QAction* menuAction(MenuItem item) const { return actions_.at(static_cast<int>(item)); }
    bool busy() const { return busy_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void buildControls();
    void connectHandlers();
    void onMenu(MenuItem item);
    void updateMenuStates();
    void onPick(QPoint clientPos);
    void onProcess();
    // Runs a command; a long one keeps user input queued but lets repaints through.
    void runCommand(bool longRunning, const std::function<void()>& command);
    QSpinBox* spin(int id) const;

    Application& app_;
    WindowDisplay& display_;
    UserPrompts& prompts_;
    QWidget* client_ = nullptr;
    std::array<QWidget*, kControlCount> controls_{};
    std::array<QAction*, kMenuItemCount> actions_{};
    bool busy_ = false;
    bool closePending_ = false;
};

}  // namespace vz::shell
