#include "shell/progress_text.h"

#include <QStringList>

namespace vz::shell {

QString ProgressText(const WorkStep& step, int value, int range, qint64 elapsedMs) {
    QStringList parts;
    if (step.iterations > 0) parts << QStringLiteral("iteration %1 of %2").arg(step.iteration).arg(step.iterations);
    if (step.frames > 0) parts << QStringLiteral("frame %1 of %2").arg(step.frame).arg(step.frames);
    // Too early a guess swings wildly: wait for a twentieth of the work and half a second.
    if (value > 0 && value < range && value * 20 >= range && elapsedMs >= 500) {
        const qint64 leftMs = elapsedMs * (range - value) / value;
        parts << QStringLiteral("%1 s left").arg((leftMs + 999) / 1000);
    }
    if (parts.isEmpty()) parts << QStringLiteral("working");
    return parts.join(QStringLiteral(", "));
}

}  // namespace vz::shell
