// The menu bar of the window: "File" with the project items, "Open Recent"
// and the exports in "File > Export", the classic "About" items, and the
// "Edit" and "View" menus between them.
#include <QAction>
#include <QFileInfo>
#include <QMenuBar>

#include "app/version.h"
#include "shell/control_help.h"
#include "shell/main_window.h"
#include "shell/mnemonics.h"
#include "shell/zoom_window.h"

namespace vz::shell {

namespace {

// A string_view need not end in a zero byte, so its size is passed along.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The standard keys; the other items have none.
QList<QKeySequence> shortcutsOf(MenuItem item) {
    switch (item) {
        case MenuItem::New: return {QKeySequence(Qt::CTRL | Qt::Key_N)};
        case MenuItem::Open: return {QKeySequence(Qt::CTRL | Qt::Key_O)};
        case MenuItem::Save: return {QKeySequence(Qt::CTRL | Qt::Key_S)};
        case MenuItem::SaveAs: return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)};
        case MenuItem::ExportAgain: return {QKeySequence(Qt::CTRL | Qt::Key_E)};
        case MenuItem::ExportAs: return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)};
        case MenuItem::Exit: return {QKeySequence(Qt::CTRL | Qt::Key_Q)};
        // setShortcuts() with an empty list leaves the item without a key, so buildMenu can call
        // it for every row.
        default: return {};
    }
}

// Where "File" is divided: before these items (and before "Export").
bool startsGroup(MenuItem item) {
    // "Export" is not named here because buildMenu adds its separator when it creates that
    // submenu.
    return item == MenuItem::OpenBitmap || item == MenuItem::Save || item == MenuItem::Exit;
}

}  // namespace

// Walks MenuTable() once and creates each top menu and the export submenu when its first row turns
// up, so the order of the rows decides the order on screen. The table must hold at least one
// "About" row and the Open item: both are used after the loop without a check.
void MainWindow::buildMenu() {
    QMenu* file = nullptr;
    QMenu* exports = nullptr;
    QMenu* about = nullptr;
    for (const MenuSpec& m : MenuTable()) {
        QMenu* menu = nullptr;
        if (m.menu == "About") {
            if (!about) about = menuBar()->addMenu(QStringLiteral("&About"));
            menu = about;
        } else {
            if (!file) file = menuBar()->addMenu(QStringLiteral("&File"));
            menu = file;
            if (m.menu == "Export") {
                // The separator and the submenu go in where the first "Export" row stands; later
                // rows join the same submenu, wherever they are in the table.
                if (!exports) {
                    file->addSeparator();
                    exports = file->addMenu(QStringLiteral("&Export"));
                    exports->setToolTipsVisible(true);
                }
                menu = exports;
            } else if (startsGroup(m.item)) {
                file->addSeparator();
            }
        }
        QAction* action = menu->addAction(text(m.label));
        action->setShortcuts(shortcutsOf(m.item));
        // The item's enum value is the index, and menuAction() looks it up the same way.
        actions_[static_cast<int>(m.item)] = action;
        // The item is copied into the handler, since `m` is only valid during this turn of the
        // loop.
        connect(action, &QAction::triggered, this, [this, item = m.item] { onMenu(item); });
        // Added right after Open while the loop is still at that row, which puts "Open Recent"
        // directly below it.
        if (m.item == MenuItem::Open) {
            recent_ = new QMenu(QStringLiteral("Open &Recent"), menu);
            menu->addMenu(recent_);
            // Refilled each time it opens, so changes to the stored list need not be announced to
            // the menu.
            connect(recent_, &QMenu::aboutToShow, this, &MainWindow::rebuildRecentMenu);
        }
    }
    actions_[static_cast<int>(MenuItem::Open)]->setToolTip(
        QStringLiteral("A picture, a project or a video, told apart by what the file holds"));
    file->setToolTipsVisible(true);  // why a disabled item is disabled
    // Has to come after the loop: the "About" menu is the anchor the two menus are inserted in
    // front of.
    buildEditAndViewMenus(about->menuAction());
    quickHelp_ = about->addAction(QStringLiteral("Quick Help"));
    quickHelp_->setShortcut(QKeySequence(Qt::Key_F1));
    connect(quickHelp_, &QAction::triggered, this,
            [this] { prompts_.showMessage(QStringLiteral("VE Zozu Help"), QuickHelpText()); });
    about_ = about->addAction(QStringLiteral("About VE Zozu"));
    connect(about_, &QAction::triggered, this, [this] {
        prompts_.showMessage(QStringLiteral("About VE Zozu"),
                             QStringLiteral("VE Zozu %1\nVector-quantised pictures and video for the C64.")
                                 .arg(text(kVersion)));
    });
    // Fills the submenu once now, so it has items before it is first opened.
    rebuildRecentMenu();
}

// Both menus are inserted directly in front of `before`, so the one inserted first ends up further
// left: Edit, View, then `before`.
void MainWindow::buildEditAndViewMenus(QAction* before) {
    auto* edit = new QMenu(QStringLiteral("&Edit"), this);
    menuBar()->insertMenu(before, edit);
    undo_ = edit->addAction(QStringLiteral("Undo"));
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undo_, &QAction::triggered, this, [this] { onUndoRedo(true); });
    redo_ = edit->addAction(QStringLiteral("Redo"));
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redo_, &QAction::triggered, this, [this] { onUndoRedo(false); });
    process_ = edit->addAction(QStringLiteral("&Process"));
    process_->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    process_->setToolTip(QStringLiteral("Train the codebook and encode the frames, as the \"Process\" button does"));
    connect(process_, &QAction::triggered, this, &MainWindow::onProcess);

    auto* view = new QMenu(QStringLiteral("&View"), this);
    menuBar()->insertMenu(before, view);
    for (int factor = 1; factor <= 3; ++factor) {
        QAction* a = view->addAction(QStringLiteral("Zoom %1x").arg(factor));
        a->setToolTip(QStringLiteral("The C64 view and the codebooks %1 times as large, in a window of their own").arg(factor));
        // Key_0 plus the factor is the digit's key: factor 2 gives Key_2, hence Ctrl+2.
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + factor)));
        connect(a, &QAction::triggered, this, [this, factor] { showZoom(factor); });
        // Factors start at 1 and the array at 0; zoomAction() subtracts the same 1.
        zoomActions_[factor - 1] = a;
    }
}

// Builds the list anew from the preferences. clear() also deletes the actions the menu owns, and
// their connections go with them.
void MainWindow::rebuildRecentMenu() {
    recent_->clear();
    const QStringList files = prefs_.recentFiles();
    for (int i = 0; i < files.size(); ++i) {
        // The digit after '&' is the item's Alt key. The first file gets 1, the ninth 9, and the
        // tenth 0, because 10 % 10 is 0.
        const QString label = QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(QFileInfo(files[i]).fileName());
        QAction* a = recent_->addAction(label);
        a->setData(files[i]);
        a->setToolTip(files[i]);
        // The path is captured by value: `files` is gone by the time the item is chosen.
        connect(a, &QAction::triggered, this, [this, file = files[i]] { openFiles({file}); });
    }
    if (files.isEmpty()) recent_->addAction(QStringLiteral("No recent files"))->setEnabled(false);
    QAction* clear = recent_->addAction(QStringLiteral("Clear Recent Files"));
    clear->setEnabled(!files.isEmpty());
    // Runs once all items are in. The files keep their digits, and "Clear Recent Files" gets its
    // C.
    AssignMnemonics(recent_);
    connect(clear, &QAction::triggered, this, [this] {
        prefs_.clearRecentFiles();
        rebuildRecentMenu();
    });
}

// The zoom window is created on first use and then reused, so its pictures are handed to the
// display only once. The main window is its parent and deletes it. The factor is set before the
// window is shown, so it opens at the chosen size.
void MainWindow::showZoom(int factor) {
    if (!zoom_) {
        zoom_ = new ZoomWindow(app_.ws, this);
        display_.watchAll(zoom_->pictures());
    }
    zoom_->pictures()->setFactor(factor);
    zoom_->showBeside(this);
}

}  // namespace vz::shell
