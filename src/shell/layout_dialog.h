#pragma once
// "C64 Program > Layout...": the VIC bank, the programs' first screen and
// character set (left empty: the program's own places) and the load address,
// each typed as the command line takes it ($0400, 0x0400 or 1024). Whether
// the programs can lie so is the application's to say, once it is chosen.
#include <optional>

#include <QDialog>
#include <QString>

#include "c64/prg/program_options.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vz::shell {

struct LayoutFields {
    int vicBank = 0;
    QString screen, charset, loadAddress;
};

LayoutFields FieldsOf(const c64::ProgramLayout& layout);
// The layout the fields give; nothing when one of them is no address, and
// `why` names it.
std::optional<c64::ProgramLayout> LayoutOfFields(const LayoutFields& fields, QString& why);

class LayoutDialog final : public QDialog {
public:
    explicit LayoutDialog(const c64::ProgramLayout& current, QWidget* parent = nullptr);
    LayoutFields fields() const;
    // What the fields give, once accepted.
    c64::ProgramLayout layout() const { return layout_; }
    void accept() override;

private:
    QComboBox* bank_;
    QLineEdit* screen_;
    QLineEdit* charset_;
    QLineEdit* load_;
    QLabel* why_;
    c64::ProgramLayout layout_;
};

}  // namespace vz::shell
