/*
 * Runs Qt's widget file dialog for opening and saving, with the size column rewritten by a proxy
 * model. Both entry points set up a dialog on the stack and hand it to run, which installs the
 * proxy, blocks until the dialog closes and returns the chosen path.
 */
#include "app/shell/filedialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

#include "app/shell/qtext.h"
#include "core/shell/datasize.h"

namespace qxc::app {

namespace {

// The dialog's file model with its size column written by chineseDataSize.
class ChineseSizes final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int kSizeColumn = 1;
        if (role == Qt::DisplayRole && index.column() == kSizeColumn) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                // Folders fall through to the model's own text, as do the other columns and roles.
                if (!files->isDir(source))
                    return qs(shell::chineseDataSize(files->size(source)));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QString run(QFileDialog& dialog) {
    // This comes before useChineseSizes because Qt ignores a proxy model while the dialog is a
    // native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    useChineseSizes(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// The dialog owns the proxy as its child and connects it to its own file system model, which is
// why the cast in data finds one.
void useChineseSizes(QFileDialog& dialog) { dialog.setProxyModel(new ChineseSizes(&dialog)); }

QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setObjectName(QStringLiteral("openFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

QString saveFileName(QWidget* parent, const QString& title, const QString& name, const QString& filter) {
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setObjectName(QStringLiteral("saveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(name);
    return run(dialog);
}

} // namespace qxc::app
