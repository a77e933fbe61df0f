/*
 * Covers the steps that can fail before there is a window to report in, so failures go to a stream
 * or standard error. PlatformStartGuard swaps in a message handler that stores Qt's platform lines
 * in heldLines, and its destructor puts the former handler back and replays them. If Qt reports a
 * fatal error in between, the handler prints one line and ends the process itself.
 */
#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace vz::shell {

std::unique_ptr<Workspace> CreateWorkspace(std::ostream& err, const WorkspaceFactory& make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        err << "vezozu: not enough memory for the workspace; close other programs and start again\n";
        return nullptr;
    }
}

std::uint64_t FreshRandomSeed() {
    std::random_device entropy;
    // Two 32-bit draws fill the 64 bits; the first is widened before the shift, which would
    // otherwise push out all its bits.
    return (std::uint64_t(entropy()) << 32) | entropy();
}

namespace {

constexpr std::string_view kPlatformCategory = "qt.qpa";

// Owns its category text, since the context's pointer need not outlive the handler call.
struct HeldLine {
    QtMsgType type;
    std::string category;
    QString message;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldLine> heldLines;

void holdPlatformLines(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const std::string_view category = context.category ? context.category : "";
    if (type == QtFatalMsg) {
        std::string reason = "the window system could not be started";
        for (const HeldLine& line : heldLines)
            if (line.category.starts_with(kPlatformCategory)) {
                reason = line.message.trimmed().toStdString();
                break;
            }
        std::fputs(NoDisplayMessage(reason).c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);  // Qt would abort once this returns
    }
    if (category.starts_with(kPlatformCategory)) {
        heldLines.push_back({type, std::string(category), message});
        return;
    }
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

std::string NoDisplayMessage(std::string reason) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        reason += "; neither DISPLAY nor WAYLAND_DISPLAY is set";
    return "vezozu: no display could be opened (" + reason + "); vezozu-cli works without one\n";
}

// The handler state is shared by the whole process, so only one guard may live at a time: a second
// would record holdPlatformLines as its own predecessor.
PlatformStartGuard::PlatformStartGuard() { previousHandler = qInstallMessageHandler(holdPlatformLines); }

PlatformStartGuard::~PlatformStartGuard() {
    // Restored before the replay, so that the lines are not held again.
    qInstallMessageHandler(previousHandler);
    for (const HeldLine& line : std::exchange(heldLines, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, line.category.c_str());
        if (previousHandler) previousHandler(line.type, context, line.message);
    }
}

}  // namespace vz::shell
