#pragma once
// Open and save dialogs for one or a few kinds of file, with a few settings
// beside the name where the file needs them. Each dialog remembers the file and
// the settings last chosen in it and starts from there next time; in a new run
// it starts in the folder of the file chosen last, which the user's
// configuration keeps (written only when a dialog is accepted). The chooser
// that asks the user can be replaced, so tests get a path without a person.

#include "platform/file_name.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace sinevane {

struct FileType {
    QString Description; // e.g. "sinevane"
    QString Pattern;     // e.g. "*.q3d"
    QString Suffix;      // added when the user types a name without one while this type is chosen
};

// A whole number in Min..Max (a spin box), or a switch (a check box, Value 0 or 1).
struct DialogSetting {
    QString Label;
    int Value = 0;
    int Min = 0;
    int Max = 1;
    bool Switch = false;
};

struct FileRequest {
    QWidget* Parent = nullptr;
    QString Title;
    std::vector<FileType> Types; // the first is chosen at the start
    bool Save = false;           // a save dialog asks before overwriting; an
                                 // open dialog takes any name, existing or not
    QString StartFile;           // the file last chosen in this dialog, as text, or empty
    QString StartFolder;         // the folder of the file chosen last, also in an earlier run, or empty
    std::vector<DialogSetting> Settings; // shown with their values; a chooser that
                                         // accepts leaves the chosen values there
    // Why a name may not be chosen, or nothing. The Qt dialog says why and
    // stays open for another name, before it asks about overwriting.
    std::function<std::optional<QString>(const FileName&)> Refusal;
};

using FileChooser = std::function<std::optional<FileName>(FileRequest&)>;

// The Qt dialog: non-native, resizable, starting from request.StartFile, or
// else in request.StartFolder. A bare name gets the suffix of the type chosen
// when the user accepts.
std::optional<FileName> ChooseFileWithQt(FileRequest& request);

// An empty function restores ChooseFileWithQt.
void SetFileChooser(FileChooser chooser);

class FileDialog {
public:
    FileDialog(QWidget* parent, QString title, std::vector<FileType> types, bool save,
               std::vector<DialogSetting> settings = {});

    // The chosen path, or nothing when the user cancels. Accepted as the
    // dialog started, it is the last file byte for byte. A name the refusal
    // refuses is never returned: a chooser that returns one makes this throw
    // std::runtime_error with the reason.
    std::optional<FileName> Execute();
    void SetRefusal(std::function<std::optional<QString>(const FileName&)> refusal)
    {
        request_.Refusal = std::move(refusal);
    }
    FileName LastFile() const { return lastFile_; }
    // The value of setting `index` chosen last, or its first value.
    int Setting(std::size_t index) const { return request_.Settings.at(index).Value; }

private:
    FileRequest request_;
    FileName lastFile_;
};

} // namespace sinevane
