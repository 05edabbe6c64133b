// sinevane-render: draws figures without the window and writes one image,
// numbered frame files, an animation or a stream of PNG images.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "core/file_io.h"
#include "export/mesh_output.h"
#include "core/random_figure.h"
#include "export/render_command.h"
#include "tools/render_options.h"
#include "session/settings_store.h"

namespace {

using namespace sinevane;

JobControl Control;
volatile std::sig_atomic_t StopSignal = 0;

constexpr int StopSignals[] = {SIGINT, SIGTERM};

void SetStopHandlers(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int signal : StopSignals) sigaddset(&action.sa_mask, signal);
    // Without SA_RESTART a write that waits on a reader is interrupted.
    action.sa_flags = 0;
    for (const int signal : StopSignals) sigaction(signal, &action, nullptr);
}

extern "C" void OnStop(int signal)
{
    SetStopHandlers(SIG_DFL);
    // One that came on another thread while the first was being handled:
    // it ends the process once this handler returns.
    if (Control.Stop.exchange(true)) {
        ::raise(signal);
        return;
    }
    StopSignal = signal;
}

// The first Ctrl+C lets the frames in hand finish; a second signal, of either
// kind, ends the process at once.
void InstallStopHandlers()
{
    SetStopHandlers(OnStop);
    StopWritesWhen(&Control.Stop);
}

// Ends as the signal would have, so a calling shell script stops too.
int EndInterrupted()
{
    const int signal = StopSignal ? int(StopSignal) : SIGINT;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;
}

// Errors go to standard error as they are; nothing else is said when it is not
// a terminal.
void SayError(const std::string& text)
{
    const std::string line = "sinevane-render: " + text + "\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
}

// Frames done, frames per second and the time left, on one line of the
// terminal that is rewritten in place.
class ProgressLine {
public:
    ProgressLine(bool shown, int frames) : shown_(shown), frames_(frames) {}
    ~ProgressLine() { Clear(); }

    void Show(const JobControl& control)
    {
        if (!shown_) return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        Put(ProgressText(control, frames_, seconds));
    }

    void Clear()
    {
        if (shown_ && width_ > 0) Put("");
    }

private:
    void Put(const std::string& text)
    {
        std::string line = "\r" + text;
        if (text.size() < width_) line += std::string(width_ - text.size(), ' ') + "\r" + text;
        width_ = text.size();
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    }

    bool shown_;
    int frames_;
    std::size_t width_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The extension block of --settings rides along to --save-settings, values of
// a newer program's settings included.
struct EffectiveSettings {
    DrawingSettings Settings;
    SettingsExtension Extension;
};

EffectiveSettings ReadEffectiveSettings(const RenderOptions& options)
{
    EffectiveSettings effective;
    if (!options.SettingsFile.empty()) {
        LoadedSettings loaded = OpenSettingsFile(options.SettingsFile, effective.Settings);
        if (loaded.Warning) SayError("warning: " + *loaded.Warning);
        effective.Settings = loaded.Settings;
        effective.Extension = std::move(loaded.Extension);
    }
    if (options.Random) effective.Settings = RandomSettings(effective.Settings, options.Seed.value_or(FreshSeed()));
    effective.Settings = ApplyOptions(effective.Settings, options);
    return effective;
}

} // namespace

int main(int argc, char** argv)
{
    // A reader that went away and a file size limit are errors to report, not
    // reasons to die without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    RenderOptions options;
    try {
        options = ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        SayError(std::string(e.what()) + "\n" + RenderHelpHint);
        return 2;
    }

    try {
        if (options.Help || options.Version) {
            WriteToStream(STDOUT_FILENO, options.Help ? RenderHelpText() : RenderVersionText(), "standard output");
            return 0;
        }
        InstallStopHandlers();
        const EffectiveSettings effective = ReadEffectiveSettings(options);
        const DrawingSettings& settings = effective.Settings;
        if (options.Random) {
            // The stream owns standard output.
            const bool toErr = options.Kind == OutputKind::Stream;
            WriteToStream(toErr ? STDERR_FILENO : STDOUT_FILENO,
                          EquivalentOptions(settings, options.Motion.Settings()) + "\n",
                          toErr ? "standard error" : "standard output");
        }
        if (options.Kind == OutputKind::Image && IsMesh(FormatInfo(options.Format))) {
            try {
                if (!SaveFigureMesh(settings, options.Output, options.MeshSize, &Control.Stop, options.MeshBase)) return EndInterrupted();
            } catch (const SinglePointError& e) {
                SayError(e.what()); // nothing is written
                return 1;
            }
        } else if (options.Kind != OutputKind::None) {
            const RenderJob job = MakeRenderJob(options, settings);
            ProgressLine progress(job.Motion.Swept() && ::isatty(STDERR_FILENO), job.Frames);
            try {
                if (RunRenderJob(job, Control, [&] { progress.Show(Control); }) == JobResult::Stopped) {
                    progress.Clear();
                    return EndInterrupted();
                }
            } catch (const SinglePointError& e) {
                // Every argument is good; the figure is what this format cannot draw.
                progress.Clear();
                SayError(e.what()); // nothing is written
                return 1;
            } catch (...) {
                progress.Clear();
                throw;
            }
        }
        if (Control.Stop) return EndInterrupted();
        if (!options.SaveSettings.empty()) {
            // With a sweep: the first frame, one that the animation shows.
            WriteSettingsFile(options.SaveSettings,
                              FrameSettings(settings, options.Motion, 0, options.Frames),
                              effective.Extension);
        }
    } catch (const std::exception& e) {
        if (Control.Stop) return EndInterrupted(); // what failed was the interrupted write
        SayError(e.what());
        return 1;
    }
    return 0;
}
