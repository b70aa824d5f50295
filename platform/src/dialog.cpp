// File dialogs: a GTK 3 chooser when a display is there, else a one-line prompt on the
// terminal. VELMORA_DIALOG=terminal asks for the prompt even with a display.
#include "platform/platform.h"
#include "platform/src/dialog_filter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtk/gtk.h>
#include <sys/stat.h>

namespace {
bool IsFolder(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool HasValue(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool GtkAvailable() {
    const char* mode = std::getenv("VELMORA_DIALOG");
    if (mode && std::strcmp(mode, "terminal") == 0) return false;
    if (!HasValue("DISPLAY") && !HasValue("WAYLAND_DISPLAY")) return false;
    static const bool initialised = gtk_init_check(nullptr, nullptr);
    return initialised;
}

// The folder the chooser opens in: the given one, else its nearest existing parent, else the
// current folder (a save dialog may be pointed at a folder that is still to be made).
std::string StartFolder(const std::string& initialPath) {
    std::string folder = initialPath;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    while (!folder.empty() && !IsFolder(folder)) folder = ExtractDir(folder);
    return folder.empty() ? CurrentDir() : folder;
}

void AddFilters(GtkFileChooser* chooser, const std::string& filterText) {
    for (const FileFilter& filter : ParseFileFilter(filterText)) {
        GtkFileFilter* gtkFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtkFilter, filter.description.c_str());
        for (const std::string& extension : filter.extensions)
            gtk_file_filter_add_pattern(gtkFilter, FilterPattern(extension).c_str());
        gtk_file_chooser_add_filter(chooser, gtkFilter);  // the chooser takes ownership
    }
}

std::string RunChooser(const std::string& title, const std::string& filter, bool save,
                       const std::string& initialPath) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        title.c_str(), nullptr, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        "_Cancel", GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_current_folder(chooser, StartFolder(initialPath).c_str());
    if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    AddFilters(chooser, filter);

    std::string answer;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            answer = name;
            g_free(name);
        }
    }
    gtk_widget_destroy(dialog);
    // Let GTK handle the unmapping now, so the window is gone before the caller goes on.
    while (gtk_events_pending()) gtk_main_iteration();
    return answer;
}

std::string PromptOnTerminal(const std::string& title) {
    Print(title);
    char* line = nullptr;
    size_t capacity = 0;
    const ssize_t length = getline(&line, &capacity, stdin);
    std::string answer = length > 0 ? std::string(line, static_cast<size_t>(length)) : std::string();
    std::free(line);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    return answer;
}
}  // namespace

std::string RequestFile(const std::string& title, const std::string& filter, bool save,
                        const std::string& initialPath) {
    if (GtkAvailable()) return RunChooser(title, filter, save, initialPath);
    return PromptOnTerminal(title);
}
