#pragma once
// A window on its own Workspace, with the dialogs answered by the test.
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QPoint>
#include <QSettings>
#include <QTest>

#include "app/application.h"
#include "shell/main_window.h"
#include "shell/user_prompts.h"
#include "shell/window_display.h"
#include "temp_folder.h"
#include "workspace/workspace.h"

namespace vz::shell::testing {

class ScriptedPrompts final : public UserPrompts {
public:
    std::deque<std::optional<std::filesystem::path>> answers;  // nothing left: cancel
    std::vector<FileDialogRequest> dialogs;
    std::vector<std::pair<QString, QString>> errors;    // (file, reason)
    std::vector<std::pair<QString, QString>> messages;  // (title, text)
    std::deque<SaveChoice> saveChoices;                 // nothing left: discard
    int saveQuestions = 0;
    std::deque<std::optional<int>> songs;               // nothing left: cancel
    std::vector<SongRequest> songRequests;
    std::deque<std::optional<c64::ProgramLayout>> layouts;  // nothing left: cancel
    std::vector<c64::ProgramLayout> layoutRequests;         // the layout each dialog started from

    std::optional<std::filesystem::path> chooseFile(const FileDialogRequest& request) override {
        dialogs.push_back(request);
        return next(answers);
    }
    void showError(const QString& file, const QString& reason) override { errors.emplace_back(file, reason); }
    void showMessage(const QString& title, const QString& text) override { messages.emplace_back(title, text); }
    std::optional<int> chooseSong(const SongRequest& request) override {
        songRequests.push_back(request);
        return next(songs);
    }
    std::optional<c64::ProgramLayout> chooseLayout(const c64::ProgramLayout& current) override {
        layoutRequests.push_back(current);
        return next(layouts);
    }
    SaveChoice askToSaveChanges() override {
        ++saveQuestions;
        if (saveChoices.empty()) return SaveChoice::Discard;
        const SaveChoice c = saveChoices.front();
        saveChoices.pop_front();
        return c;
    }

private:
    template <typename T>
    static std::optional<T> next(std::deque<std::optional<T>>& queue) {
        if (queue.empty()) return std::nullopt;
        std::optional<T> a = std::move(queue.front());
        queue.pop_front();
        return a;
    }
};

struct WindowUnderTest {
    vz::test::TempFolder folder;  // holds the remembered folders and recent files
    QSettings settings{QString::fromStdString((folder / "vezozu.conf").string()), QSettings::IniFormat};
    Workspace ws;
    WindowDisplay display;
    Application app{ws, display};
    ScriptedPrompts prompts;
    MainWindow window{app, display, prompts, &settings};

    WindowUnderTest() {
        app.showFirstDisplay();
        window.show();
    }

    // A left click at client position (x, y), sent to the window the way the
    // platform would, so it reaches whatever widget lies there. Returns that widget.
    QWidget* clickAt(int x, int y, bool doubleClick = false) {
        QWidget* target = window.clientArea()->childAt(x, y);
        const QPoint inWindow = window.clientArea()->mapTo(&window, QPoint(x, y));
        if (doubleClick)
            QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, inWindow);
        else
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, inWindow);
        return target;
    }

    void choose(MenuItem item, std::optional<std::filesystem::path> answer = std::nullopt) {
        prompts.answers.push_back(std::move(answer));
        window.menuAction(item)->trigger();
    }
};

// True when a one-pixel white outline of w x h lies at (x0, y0) of `p`.
inline bool HasOutline(const Picture& p, int x0, int y0, int w, int h) {
    for (int i = 0; i < w; ++i)
        if (p.pixel(x0 + i, y0) != kWhite || p.pixel(x0 + i, y0 + h - 1) != kWhite) return false;
    for (int j = 0; j < h; ++j)
        if (p.pixel(x0, y0 + j) != kWhite || p.pixel(x0 + w - 1, y0 + j) != kWhite) return false;
    return true;
}

// Number of white pixels in `p`: outlines on a dark picture.
inline int WhiteCount(const Picture& p) {
    int n = 0;
    for (Colour c : p.pixels()) n += c == kWhite;
    return n;
}

}  // namespace vz::shell::testing
