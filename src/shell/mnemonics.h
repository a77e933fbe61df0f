#pragma once
// Alt+letter for every menu item: an item without a mnemonic gets the first
// letter of a word of its text not yet taken in its menu, else any letter or
// digit of it not taken, else a free one after the text ("Fit: Cover (&2)").
// Submenus are done too.
#include <QString>

class QMenu;

namespace vz::shell {

void AssignMnemonics(QMenu* menu);
// The key of `text`'s mnemonic ("&Open" -> 'o'), or 0 for none.
QChar MnemonicOf(const QString& text);
// `text` as it was before AssignMnemonics: no marks, no added "(&X)".
QString PlainText(QString text);

}  // namespace vz::shell
