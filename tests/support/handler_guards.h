#pragma once
// Replaces one of the program's replaceable handlers for a scope and puts the
// default back when the scope ends, also when an assertion leaves early.

#include "platform/application.h"
#include "platform/file_dialog.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace sinevane::test {

template <typename Function, void (*Set)(Function)>
class ScopedReplacement {
public:
    explicit ScopedReplacement(Function replacement) { Set(std::move(replacement)); }
    ~ScopedReplacement() { Set({}); }
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;
};

using ErrorHandlerGuard = ScopedReplacement<std::function<void(const QString&)>, &SetErrorHandler>;
using UrlOpenerGuard = ScopedReplacement<std::function<bool(const QUrl&)>, &SetUrlOpener>;
using FileChooserGuard = ScopedReplacement<FileChooser, &SetFileChooser>;
using SaveQuestionGuard = ScopedReplacement<std::function<SaveChoice(const QString&)>, &SetSaveQuestion>;

// Collects the errors the program would show, instead of a message box.
class ShownErrors {
public:
    const std::vector<QString>& Texts() const { return texts_; }

private:
    std::vector<QString> texts_;
    ErrorHandlerGuard guard_{[this](const QString& text) { texts_.push_back(text); }};
};

} // namespace sinevane::test
