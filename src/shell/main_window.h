#pragma once
// The one window: menu bar, controls 0..58 at their client positions inside a
// scroll area, a status bar, and the wiring from menu items and controls to
// the application layer. Behaviour lives in the application; this class only
// turns events into calls and tells the user what happened.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <QMainWindow>

#include "app/application.h"
#include "shell/control_layout.h"
#include "shell/control_states.h"
#include "shell/file_commands.h"
#include "shell/preferences.h"
#include "shell/user_prompts.h"
#include "shell/window_display.h"

class QAction;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSettings;
class QSpinBox;

namespace vz::shell {

class ZoomWindow;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // `settings` keeps the recent files and last folders; nullptr remembers nothing.
    MainWindow(Application& app, WindowDisplay& display, UserPrompts& prompts, QSettings* settings = nullptr);

    // The fixed layout; control positions and picking use its coordinates.
    QWidget* clientArea() const { return client_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* control(int id) const { return controls_.at(id); }
    QAction* menuAction(MenuItem item) const { return actions_.at(static_cast<int>(item)); }
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    QAction* processAction() const { return process_; }  // F5, Ctrl+R
    QAction* zoomAction(int factor) const { return zoomActions_.at(factor - 1); }
    QAction* quickHelpAction() const { return quickHelp_; }
    QAction* aboutAction() const { return about_; }
    QMenu* recentMenu() const { return recent_; }
    QMenu* programMenu() const { return program_; }  // "C64 Program"
    ZoomWindow* zoomWindow() const { return zoom_; }
    bool busy() const { return busy_; }
    QAction* saveColoursAction() const { return menuAction(MenuItem::SaveC64Colours); }
    // The project the work was last saved to or opened from; empty before.
    const std::filesystem::path& projectFile() const { return projectFile_; }
    // Stops the long command that runs (Escape, the status bar's Cancel button).
    QAction* cancelAction() const { return cancel_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QProgressBar* workProgress() const { return workProgress_; }
    QString statusText() const;
    // How many times the source and C64 views are enlarged: 1 in the fixed
    // layout, 2 or 3 where the window has room (see view_scale.h).
    int viewScale() const { return viewScale_; }
    // Menu bar, layout and status bar at their full size.
    QSize naturalSize() const;

    // Opens each file as "Open Project" (a project), "Open Bitmap" (a picture)
    // or "Open AVI" (anything else) would, judged by its content: dropped
    // files, command-line ones and "Open".
    void openFiles(const QStringList& files);
    // Enables what can act in the current state; run after every command.
    void refreshControlStates();
    // The controls and the Look menu show the settings again (changed outside the window).
    void showSettings();

signals:
    void lookChanged();  // a look choice ran: the radio marks follow the settings

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenu();
    void buildEditAndViewMenus(QAction* before);
    void buildControls();
    void applyViewScale(int scale);
    void buildLookMenu();  // look_menu.cpp
    void buildProgramMenu();  // program_menu.cpp
    void showProgramSettings();  // its marks and the tune's name
    void chooseMusic();
    void chooseLayout();
    void connectHandlers();
    void addStateRules();
    // Within the screen's available area, leaving room for `frame` (the
    // window manager's title bar and borders, known once shown).
    void fitToScreen(QMargins frame = {});
    void fitFramed();  // fits again once the frame is known, if it has to
    void rebuildRecentMenu();
    void onMenu(MenuItem item);
    void updateMenuStates();
    void onPick(QPoint clientPos);
    void onProcess();
    void onUndoRedo(bool undo);
    void showZoom(int factor);
    // Runs a file command with the chosen (or given) file; true when it succeeded.
    // `run` stands in for the command's own run (an export repeated with what it was given).
    bool runFileCommand(const FileCommand& command, std::optional<std::filesystem::path> given = std::nullopt,
                        const std::function<Status()>& run = {});
    // "Save": to the project's file, asking for a name only when there is none yet.
    bool saveProject();
    void newProject();
    void openAny();
    void exportAgain();
    void exportAs();
    void refreshTitle();
    // Runs a command; a long one on a worker, the window answering meanwhile
    // (see runOnWorker). False when another command was still running.
    // A change of settings it makes is an undo step unless `settingStep` is false.
    bool runCommand(bool longRunning, const std::function<void()>& command, bool settingStep = true);
    // While the worker runs only it touches the Workspace: the controls and
    // the menu items that would act on it are disabled, the views show copies.
    void runOnWorker(const std::function<void()>& command);
    void buildWorkProgress();
    // What a close request during a long command asked for, done once it ends.
    void closeAfterWork();
    // False when the user chose to keep the window open.
    bool mayDiscardChanges();
    void status(const QString& text);
    QSpinBox* spin(int id) const;

    Application& app_;
    WindowDisplay& display_;
    UserPrompts& prompts_;
    Preferences prefs_;
    QScrollArea* scroll_ = nullptr;
    QWidget* client_ = nullptr;
    int classicHeight_ = 0;  // the fixed layout's, set once the menu bar is built
    int viewScale_ = 1;
    std::array<QWidget*, kControlCount> controls_{};
    std::array<QAction*, kMenuItemCount> actions_{};
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* process_ = nullptr;
    std::array<QAction*, 3> zoomActions_{};
    QAction* quickHelp_ = nullptr;
    QAction* about_ = nullptr;
    QMenu* recent_ = nullptr;
    QMenu* program_ = nullptr;
    QAction* music_ = nullptr;
    QAction* noMusic_ = nullptr;
    QAction* entryPoints_ = nullptr;
    QAction* layout_ = nullptr;
    std::vector<QAction*> standardActions_, playbackActions_;
    ZoomWindow* zoom_ = nullptr;
    ControlStates states_;
    QStringList notes_;   // the status messages the last command sent
    QString openedName_;  // base name of the picture or video opened last, for save suggestions
    std::filesystem::path projectFile_;
    QAction* cancel_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QProgressBar* workProgress_ = nullptr;
    QWidget* workBox_ = nullptr;  // the bar and the button, shown while a long command runs
    bool busy_ = false;
    enum class CloseAfterWork { No, Close, SaveThenClose } closeAfterWork_ = CloseAfterWork::No;
    bool closeAsked_ = false;  // the close prompt has been answered: close without asking again
    enum class FrameFit { NotShown, Waiting, Done } frameFit_ = FrameFit::NotShown;
    // The message a menu item's status tip covers, shown again when the tip goes.
    struct CoveredMessage {
        QString message, tip;
    };
    std::optional<CoveredMessage> covered_;
};

}  // namespace vz::shell
