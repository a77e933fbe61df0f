#pragma once
// The real dialogs: QFileDialog opening in the remembered folder (or the
// working directory) with the suggested name, and QMessageBox.
#include <memory>

#include <QMessageBox>
#include <QWidget>

#include "shell/user_prompts.h"

namespace vz::shell {

// The close prompt: Save, Discard and Cancel, each with its Alt+letter.
std::unique_ptr<QMessageBox> SaveChangesBox(QWidget* parent);

class QtUserPrompts final : public UserPrompts {
public:
    explicit QtUserPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    std::optional<std::filesystem::path> chooseFile(const FileDialogRequest& request) override;
    void showError(const QString& file, const QString& reason) override;
    void showMessage(const QString& title, const QString& text) override;
    SaveChoice askToSaveChanges() override;
    std::optional<int> chooseSong(const SongRequest& request) override;
    std::optional<c64::ProgramLayout> chooseLayout(const c64::ProgramLayout& current) override;

private:
    QWidget* parent_;
};

}  // namespace vz::shell
