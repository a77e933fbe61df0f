/*
 * Lets the user edit a program layout as text and gives back a new layout only when the fields
 * parse as addresses. The constructor fills the widgets from the current layout through FieldsOf;
 * OK runs LayoutOfFields over what fields() collects, and the first bad field keeps the dialog
 * open with a message. The result lives in layout_, which starts as the current layout and is
 * replaced only by a successful accept, so Cancel leaves it as it was.
 */
#include "shell/layout_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cli/option_text.h"

namespace vz::shell {

namespace {

// Pads to four hex digits, so 0x801 gives "$0801". This is one of the forms the error text below
// lists, so a field filled by FieldsOf can be read back unchanged.
QString addressText(std::uint16_t at) { return QStringLiteral("$%1").arg(at, 4, 16, QChar('0')).toUpper(); }

// An address as the command line reads it; empty text is `unset` when allowed.
bool readAddress(const QString& text, const char* field, bool mayBeEmpty, std::optional<std::uint16_t>& out,
                 QString& why) {
    const QString t = text.trimmed();
    // Resetting `out` matters as much as returning true: an emptied field must clear a value the
    // layout already held.
    if (t.isEmpty() && mayBeEmpty) {
        out.reset();
        return true;
    }
    out = cli::ParseAddress(t.toStdString());
    if (out) return true;
    why = QStringLiteral("%1: '%2' is not an address from 0 to 65535: $hhhh or 0xhhhh (1 to 4 hex digits) or "
                         "decimal digits")
              .arg(QString::fromUtf8(field), t);
    return false;
}

}  // namespace

LayoutFields FieldsOf(const c64::ProgramLayout& layout) {
    LayoutFields f;
    // An unset screen or character set stays an empty string here, which LayoutOfFields turns back
    // into an unset value.
    f.vicBank = layout.vicBank;
    if (layout.screen) f.screen = addressText(*layout.screen);
    if (layout.charset) f.charset = addressText(*layout.charset);
    f.loadAddress = addressText(layout.loadAddress);
    return f;
}

std::optional<c64::ProgramLayout> LayoutOfFields(const LayoutFields& fields, QString& why) {
    c64::ProgramLayout layout;
    layout.vicBank = fields.vicBank;
    std::optional<std::uint16_t> load;
    // The chain stops at the first field that fails, so `why` names just that one. The load
    // address may not be empty, which is why `load` can be dereferenced after it.
    if (!readAddress(fields.screen, "Screen", true, layout.screen, why) ||
        !readAddress(fields.charset, "Character set", true, layout.charset, why) ||
        !readAddress(fields.loadAddress, "Load address", false, load, why))
        return std::nullopt;
    layout.loadAddress = *load;
    return layout;
}

LayoutDialog::LayoutDialog(const c64::ProgramLayout& current, QWidget* parent) : QDialog(parent), layout_(current) {
    setWindowTitle(QStringLiteral("Layout"));
    bank_ = new QComboBox(this);
    // Each bank spans 16 KB, so bank 2 reads "2 ($8000-$BFFF)". Items go in by bank number because
    // the combo index is used as the bank, both here and in fields().
    for (int b = 0; b < 4; ++b)
        bank_->addItem(QStringLiteral("%1 (%2-%3)").arg(b).arg(addressText(std::uint16_t(b * 0x4000)),
                                                               addressText(std::uint16_t(b * 0x4000 + 0x3FFF))));
    screen_ = new QLineEdit(this);
    screen_->setPlaceholderText(QStringLiteral("the program's own"));
    screen_->setToolTip(QStringLiteral("The (first) screen, in 1 KB steps within the bank"));
    charset_ = new QLineEdit(this);
    charset_->setPlaceholderText(QStringLiteral("the program's own"));
    charset_->setToolTip(QStringLiteral("The (first) character set, in 2 KB steps within the bank"));
    load_ = new QLineEdit(this);
    load_->setToolTip(QStringLiteral("At $0801 RUN starts the program; elsewhere SYS to the load address does"));
    why_ = new QLabel(this);
    why_->setWordWrap(true);
    why_->hide();

    const LayoutFields f = FieldsOf(current);
    bank_->setCurrentIndex(f.vicBank);
    screen_->setText(f.screen);
    charset_->setText(f.charset);
    load_->setText(f.loadAddress);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("VIC &bank:"), bank_);
    form->addRow(QStringLiteral("&Screen:"), screen_);
    form->addRow(QStringLiteral("C&haracter set:"), charset_);
    form->addRow(QStringLiteral("&Load address:"), load_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &LayoutDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LayoutDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(why_);
    column->addWidget(buttons);
}

LayoutFields LayoutDialog::fields() const {
    // Filled by position: the order must match the members of LayoutFields, where swapped strings
    // would still compile.
    return {bank_->currentIndex(), screen_->text(), charset_->text(), load_->text()};
}

// Stores the layout before the base class closes the dialog, so layout() is already right for
// whoever waits on the result.
void LayoutDialog::accept() {
    QString why;
    const std::optional<c64::ProgramLayout> chosen = LayoutOfFields(fields(), why);
    if (!chosen) {
        why_->setText(why);  // the dialog stays for the text to be mended
        why_->show();
        return;
    }
    layout_ = *chosen;
    QDialog::accept();
}

}  // namespace vz::shell
