/*
 * Derives the suffix for saved files from the first name filter.
 */
#include "shell/user_prompts.h"

#include <QRegularExpression>

namespace vz::shell {

QString DefaultSuffix(const FileDialogRequest& request) {
    if (request.filters.isEmpty()) return {};
    // A filter with only "*.*" does not match and yields an empty suffix.
    static const QRegularExpression kPattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = kPattern.match(request.filters.front());
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace vz::shell
