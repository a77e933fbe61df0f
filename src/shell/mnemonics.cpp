/*
 * Gives menu items their Alt keys by putting '&' marks into their texts, and reads or strips such
 * marks. AssignMnemonics collects the keys already present through MnemonicOf, then lets placeFor
 * find a free letter for each remaining item; every submenu starts with its own empty set of taken
 * keys.
 */
#include "shell/mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>

namespace vz::shell {

QChar MnemonicOf(const QString& text) {
    // Stops one short of the end, so a trailing '&' marks nothing.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return text[i + 1].toLower();
        ++i;  // "&&" is a plain ampersand
    }
    return {};
}

QString PlainText(QString text) {
    static const QRegularExpression added(QStringLiteral(" \\(&[0-9A-Z]\\)$"));
    text.remove(added);
    // Character 1 stands in for "&&" while the single marks are removed: "A && &B" becomes "A &
    // B".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove('&');
    text.replace(QChar(1), '&');
    return text;
}

namespace {

// Where a mnemonic for `text` could go, best first: word initials, then the rest.
qsizetype placeFor(const QString& text, const QSet<QChar>& taken) {
    for (int pass = 0; pass < 2; ++pass)
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool initial = i == 0 || text[i - 1] == ' ';
            // With f and c taken, "Fit: Contain" fails pass 0 and gets the i at index 1 in pass 1.
            if ((pass == 0) != initial || !text[i].isLetterOrNumber() || taken.contains(text[i].toLower())) continue;
            return i;
        }
    return -1;
}

}  // namespace

void AssignMnemonics(QMenu* menu) {
    QSet<QChar> taken;
    const QList<QAction*> actions = menu->actions();
    // Collected over the whole menu first, so an earlier item cannot take a later one's key.
    for (QAction* a : actions)
        if (const QChar m = MnemonicOf(a->text()); !m.isNull()) taken.insert(m);
    for (QAction* a : actions) {
        if (a->menu()) AssignMnemonics(a->menu());
        if (a->isSeparator() || !MnemonicOf(a->text()).isNull()) continue;
        QString text = a->text();
        if (const qsizetype at = placeFor(text, taken); at >= 0) {
            taken.insert(text[at].toLower());
            a->setText(text.insert(at, '&'));
            continue;
        }
        // Every letter of it is taken: a free one after it, as "Fit: Contain (&2)".
        for (const QChar c : QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz"))
            if (!taken.contains(c)) {
                taken.insert(c);
                a->setText(QStringLiteral("%1 (&%2)").arg(text, c.toUpper()));
                break;
            }
    }
}

}  // namespace vz::shell
