#include "file_dialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include <utility>

namespace sinevane {

namespace {

// The user's configuration, as the program names itself; none before it does.
std::optional<QSettings> UserConfiguration()
{
    if (QCoreApplication::organizationName().isEmpty()) return std::nullopt;
    return std::optional<QSettings>(std::in_place, QSettings::NativeFormat, QSettings::UserScope,
                                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

QString FolderKey(const QString& title) { return QStringLiteral("folders/") + title; }

FileChooser& ChooserSlot()
{
    static FileChooser chooser = ChooseFileWithQt;
    return chooser;
}

} // namespace

std::optional<QString> ChooseFileWithQt(const FileRequest& request)
{
    QFileDialog dialog(request.Parent, request.Title);
    // Qt's own dialog has no read-only check box to hide.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setSizeGripEnabled(true);
    QStringList filters;
    for (const FileType& type : request.Types)
        filters << type.Description + QStringLiteral(" (") + type.Pattern + QStringLiteral(")");
    dialog.setNameFilters(filters);
    // The dialog adds the suffix itself, so its question before overwriting
    // is about the file that will really be written.
    const auto followFilter = [&dialog, &request, filters](const QString& filter) {
        const auto index = filters.indexOf(filter);
        if (index >= 0) dialog.setDefaultSuffix(request.Types[std::size_t(index)].Suffix);
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    if (!filters.isEmpty()) followFilter(filters.first());
    // Any name is taken, also one that does not exist: opening it then fails
    // in the file layer, which says why, instead of in a box of Qt's own.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.StartFile.isEmpty() && !request.StartFolder.isEmpty()) dialog.setDirectory(request.StartFolder);
    if (!request.StartFile.isEmpty()) {
        const QFileInfo start(request.StartFile);
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
        // The type of the last file stays chosen.
        for (qsizetype i = 0; i < filters.size(); ++i) {
            if (start.suffix().compare(request.Types[std::size_t(i)].Suffix, Qt::CaseInsensitive) == 0) {
                dialog.selectNameFilter(filters[i]);
                followFilter(filters[i]);
                break;
            }
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

void SetFileChooser(FileChooser chooser)
{
    ChooserSlot() = chooser ? std::move(chooser) : ChooseFileWithQt;
}

FileDialog::FileDialog(QWidget* parent, QString title, std::vector<FileType> types, bool save)
{
    request_.Parent = parent;
    request_.Title = std::move(title);
    request_.Types = std::move(types);
    request_.Save = save;
}

std::optional<QString> FileDialog::Execute()
{
    request_.StartFile = lastFile_;
    auto configuration = UserConfiguration();
    request_.StartFolder = configuration ? configuration->value(FolderKey(request_.Title)).toString() : QString();
    std::optional<QString> chosen = ChooserSlot()(request_);
    if (chosen) {
        lastFile_ = *chosen;
        if (configuration) configuration->setValue(FolderKey(request_.Title), QFileInfo(*chosen).absolutePath());
    }
    return chosen;
}

} // namespace sinevane
