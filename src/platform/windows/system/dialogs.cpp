/*
 * Shows file and message dialogs as tasks of the main loop and hands the answer to a callback.
 * Both entry points return without waiting for the user, so each task carries its own copies of
 * the request and the callback. A file request becomes options, filters and a starting place
 * before the dialog is shown, and the chosen items come back as UTF-8 paths. Cancelling and
 * failing look the same to the caller: an empty list.
 */
#include "platform/backend/dialogs.h"

#include <windows.h>
#include <shobjidl.h>

#include "platform/backend/main_loop.h"
#include "platform/windows/com/com_object.h"
#include "platform/windows/system/native_app.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform {
namespace {

using windows::Com;

// The window the dialog is modal over: the window "main" when it shows.
HWND dialog_owner() {
  // GetActiveWindow sees only windows of the calling thread, so this has to run on the thread that
  // owns the window. With null the dialog opens without an owner and blocks no window.
  HWND active = GetActiveWindow();
  return active && IsWindowVisible(active) ? active : nullptr;
}

std::optional<std::string> item_path(IShellItem* item) {
  wchar_t* path = nullptr;
  // An item that is not in the file system has no such path and gives nothing. The returned text
  // belongs to the caller, hence the CoTaskMemFree after the conversion.
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::nullopt;
  std::string out = windows::to_utf8(path);
  CoTaskMemFree(path);
  return out;
}

// For the open kinds the default path is taken as a folder. For a save it is one only if it exists
// as a folder; otherwise C:\docs\a.txt puts a.txt in the name field and starts in C:\docs, and a
// plain a.txt sets the name alone.
void set_start(IFileDialog* dialog, const FileDialog& request) {
  if (request.default_path.empty()) return;
  std::wstring path = windows::to_wide_lossy(request.default_path);
  std::wstring folder = path;
  if (request.kind == FileDialog::Kind::save) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      // A folder and a file name: the name goes into the name field.
      const auto slash = path.find_last_of(L"\\/");
      dialog->SetFileName((slash == std::wstring::npos ? path : path.substr(slash + 1)).c_str());
      folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    }
  }
  Com<IShellItem> item;
  // A folder that does not exist cannot be parsed into an item, and the dialog then keeps its own
  // starting place.
  if (!folder.empty() && SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&item.p))))
    dialog->SetFolder(item.p);
}

void set_filters(IFileDialog* dialog, const std::vector<FileFilter>& filters) {
  std::vector<std::wstring> names, patterns;
  for (const FileFilter& filter : filters) {
    std::wstring pattern;
    // The extensions come without a dot: png and jpg give "*.png;*.jpg".
    for (const std::string& extension : filter.extensions)
      pattern += (pattern.empty() ? L"*." : L";*.") + windows::to_wide_lossy(extension);
    // A filter without extensions is left out, name and pattern together, so the two lists stay in
    // step.
    if (pattern.empty()) continue;
    names.push_back(windows::to_wide_lossy(filter.name));
    patterns.push_back(pattern);
  }
  // The specs hold bare pointers into the strings, so they are built only once both lists are
  // complete: a list that grew later could move its strings and leave the pointers dangling.
  std::vector<COMDLG_FILTERSPEC> file_types;
  for (std::size_t i = 0; i < names.size(); ++i) file_types.push_back({names[i].c_str(), patterns[i].c_str()});
  if (!file_types.empty()) dialog->SetFileTypes(static_cast<UINT>(file_types.size()), file_types.data());
}

std::vector<std::string> run_file_dialog(const FileDialog& request) {
  const bool save = request.kind == FileDialog::Kind::save;
  Com<IFileDialog> dialog;
  if (FAILED(CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog.p))))
    return {};
  // The dialog's default options are read first and added to, since SetOptions replaces the whole
  // set. FOS_FORCEFILESYSTEM limits the choice to items that item_path can name, and
  // FOS_NOCHANGEDIR keeps browsing from moving the process's current folder.
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
  if (request.kind == FileDialog::Kind::open_folder) options |= FOS_PICKFOLDERS;
  if (request.kind == FileDialog::Kind::open_files) options |= FOS_FILEMUSTEXIST | (request.multiple ? FOS_ALLOWMULTISELECT : 0);
  if (save) options |= FOS_OVERWRITEPROMPT;
  dialog->SetOptions(options);
  if (!request.title.empty()) dialog->SetTitle(windows::to_wide_lossy(request.title).c_str());
  if (request.kind != FileDialog::Kind::open_folder) set_filters(dialog.p, request.filters);
  set_start(dialog.p, request);
  if (FAILED(dialog->Show(dialog_owner()))) return {};  // cancelled, or no dialog at all

  std::vector<std::string> paths;
  // GetResult answers for a single item only, so a multiple choice is read through the open
  // dialog's own interface, even when one file was picked.
  if (request.kind == FileDialog::Kind::open_files && request.multiple) {
    Com<IFileOpenDialog> open;
    Com<IShellItemArray> items;
    if (FAILED(dialog->QueryInterface(IID_PPV_ARGS(&open.p))) || FAILED(open->GetResults(&items.p))) return {};
    DWORD count = 0;
    items->GetCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      Com<IShellItem> item;
      // An item without a readable path is skipped, so the list can be shorter than the selection.
      if (SUCCEEDED(items->GetItemAt(i, &item.p)))
        if (auto path = item_path(item.p)) paths.push_back(*path);
    }
    return paths;
  }
  Com<IShellItem> item;
  if (SUCCEEDED(dialog->GetResult(&item.p)))
    if (auto path = item_path(item.p)) paths.push_back(*path);
  return paths;
}

}  // namespace

void show_file_dialog(App& app, const FileDialog& dialog, FilesChosen done) {
  // The dialog runs its own loop; started from a task, its caller has returned first.
  post_to_main(app, [dialog, done = std::move(done)] { done(run_file_dialog(dialog)); });
}

void show_message_dialog(App& app, const std::string& message, const std::optional<std::string>& title,
                         MessageKind kind, std::function<void(bool ok)> done) {
  const UINT icon = kind == MessageKind::error     ? MB_ICONERROR
                    : kind == MessageKind::warning ? MB_ICONWARNING
                                                   : MB_ICONINFORMATION;
  post_to_main(app, [message, title, icon, done = std::move(done)] {
    const std::wstring text = windows::to_wide_lossy(message);
    const std::wstring caption = windows::to_wide_lossy(title.value_or(""));
    // Without a title the null caption selects the system's default one, while an empty title
    // stays empty. MessageBoxW answers 0 when the box cannot be shown, which reaches the callback
    // as false.
    const int answer = MessageBoxW(dialog_owner(), text.c_str(), title ? caption.c_str() : nullptr, MB_OK | icon);
    done(answer == IDOK);
  });
}

}  // namespace tesselyn::platform
