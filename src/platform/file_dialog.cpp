#include "platform/file_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>

#include "platform/application.h"

#include <stdexcept>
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

// The settings in a row below the dialog's own controls; returns how to read
// each one's value back.
std::vector<std::function<int()>> AddSettings(QFileDialog& dialog, const std::vector<DialogSetting>& settings)
{
    std::vector<std::function<int()>> values;
    if (settings.empty()) return values;
    auto* row = new QWidget(&dialog);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const DialogSetting& setting : settings) {
        if (setting.Switch) {
            auto* check = new QCheckBox(setting.Label, row);
            check->setChecked(setting.Value != 0);
            layout->addWidget(check);
            values.push_back([check] { return check->isChecked() ? 1 : 0; });
            continue;
        }
        auto* label = new QLabel(setting.Label, row);
        auto* spin = new QSpinBox(row);
        spin->setRange(setting.Min, setting.Max);
        spin->setValue(setting.Value);
        label->setBuddy(spin);
        layout->addWidget(label);
        layout->addWidget(spin);
        values.push_back([spin] { return spin->value(); });
    }
    layout->addStretch();
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
    } else {
        dialog.layout()->addWidget(row);
    }
    return values;
}

// Refuses a name before Qt's own accept, which asks about overwriting.
class CheckedFileDialog : public QFileDialog {
public:
    CheckedFileDialog(QWidget* parent, const QString& title, const FileRequest& request)
        : QFileDialog(parent, title), request_(request)
    {
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (request_.Refusal && !chosen.isEmpty()) {
            if (const auto why = request_.Refusal(ChosenFileName(chosen.first()))) {
                HandleError(*why);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    const FileRequest& request_;
};

} // namespace

std::optional<FileName> ChooseFileWithQt(FileRequest& request)
{
    CheckedFileDialog dialog(request.Parent, request.Title, request);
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
    const auto values = AddSettings(dialog, request.Settings);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    for (std::size_t i = 0; i < values.size(); ++i) request.Settings[i].Value = values[i]();
    return ChosenFileName(chosen.first());
}

void SetFileChooser(FileChooser chooser)
{
    ChooserSlot() = chooser ? std::move(chooser) : ChooseFileWithQt;
}

FileDialog::FileDialog(QWidget* parent, QString title, std::vector<FileType> types, bool save,
                       std::vector<DialogSetting> settings)
{
    request_.Settings = std::move(settings);
    request_.Parent = parent;
    request_.Title = std::move(title);
    request_.Types = std::move(types);
    request_.Save = save;
}

std::optional<FileName> FileDialog::Execute()
{
    FileRequest request = request_;
    request.StartFile = lastFile_.Text();
    auto configuration = UserConfiguration();
    request.StartFolder = configuration ? configuration->value(FolderKey(request.Title)).toString() : QString();
    std::optional<FileName> chosen = ChooserSlot()(request);
    if (chosen && request.Refusal) {
        if (const auto why = request.Refusal(*chosen)) throw std::runtime_error(why->toStdString());
    }
    if (chosen) {
        // The name shown at the start stands for the bytes it was made from.
        if (!lastFile_.Empty() && *chosen == FileName(request.StartFile)) chosen = lastFile_;
        lastFile_ = *chosen;
        request_.Settings = request.Settings;
        if (configuration) configuration->setValue(FolderKey(request.Title), QFileInfo(chosen->Text()).absolutePath());
    }
    return chosen;
}

} // namespace sinevane
