/*
 * Implements the tool's dialogs on GTK without a permanent main loop: message boxes and the folder
 * chooser run their own nested loop, while the progress window is redrawn by pumping pending
 * events after each change. Texts pass through ToDisplay on their way to a widget, but paths given
 * to the file chooser stay raw bytes. The folder chooser drives the CDirDialog hooks, and
 * exceptions from them are held until the dialog has been taken down. While it is open, browser_
 * makes it the parent of boxes that ask for that.
 */
#include "patcher/gtk/gtk_ui.h"

#include <exception>
#include <gtk/gtk.h>

#include "patcher/dir_dialog.h"

namespace patcher {
namespace {

// Lets pending drawing and closing happen; the tool runs no loop of its own.
void Pump() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Texts reach GTK as valid UTF-8 with plain line feeds. The tool's own words are UTF-8, but
// names read from update.ini may be in the Japanese Windows code page: each character that is
// not UTF-8 is read as that code page, and failing that shown as a replacement character.
std::string ToDisplay(const std::string& bytes) {
  std::string t;
  t.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Only a carriage return directly before a line feed is dropped; a lone one stays.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    t += bytes[i];
  }
  if (g_utf8_validate(t.data(), static_cast<gssize>(t.size()), nullptr)) return t;
  std::string out;
  size_t i = 0;
  while (i < t.size()) {
    const gchar* p = t.data() + i;
    gunichar c = g_utf8_get_char_validated(p, static_cast<gssize>(t.size() - i));
    // The two values mean an invalid sequence and one cut off by the end of the text; both go on
    // to the code page attempt.
    if (c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2)) {
      size_t len = static_cast<size_t>(g_utf8_next_char(p) - p);
      out.append(p, len);
      i += len;
      continue;
    }
    unsigned char lead = static_cast<unsigned char>(t[i]);
    // These lead bytes start a two-byte character in CP932, so the pair must be converted
    // together: 0x83 0x41 is one katakana, and taken singly its second byte would show as "A". A
    // lead byte at the very end is tried alone.
    bool twoBytes = ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && i + 1 < t.size();
    size_t len = twoBytes ? 2 : 1;
    gsize written = 0;
    gchar* conv = g_convert(p, static_cast<gssize>(len), "UTF-8", "CP932", nullptr, &written, nullptr);
    if (conv) {
      out.append(conv, written);
      g_free(conv);
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += len;
  }
  return out;
}

// Gives the CDirDialog hooks access to the open chooser. It borrows the widgets and destroys none,
// so it must not be used after the dialog is gone.
class GtkBrowserWindow : public BrowserWindow {
 public:
  GtkBrowserWindow(GtkWidget* dialog, GtkWidget* chooser, GtkWidget* status)
      : dialog_(dialog), chooser_(chooser), status_(status) {}
  void SetCaption(const std::string& text) override {
    gtk_window_set_title(GTK_WINDOW(dialog_), ToDisplay(text).c_str());
  }
  void SetStatusText(const std::string& text) override {
    // The label is null when the dialog was opened without BIF_STATUSTEXT; the text is then
    // dropped.
    if (status_) gtk_label_set_text(GTK_LABEL(status_), ToDisplay(text).c_str());
  }
  void SelectFolder(const std::string& path) override {
    // The path is not passed through ToDisplay, since converting its bytes could name a different
    // folder.
    gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(chooser_), path.c_str());
  }

 private:
  GtkWidget* dialog_;
  GtkWidget* chooser_;
  GtkWidget* status_;
};

// Signal data for the selection handler. It lives on the stack of RunFolderBrowser, so the handler
// has to be disconnected before that function returns.
struct SelectionContext {
  CDirDialog* dialog;
  GtkBrowserWindow* window;
  GtkWidget* chooser;
  std::exception_ptr error;
};

void OnSelectionChanged(GtkFileChooser*, gpointer data) {
  auto* ctx = static_cast<SelectionContext*>(data);
  // No exception may unwind through GTK's frames: keep it for after the dialog.
  try {
    // The name is null when nothing with a local path is selected, which the hook receives as "";
    // g_free accepts null.
    gchar* fn = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(ctx->chooser));
    std::string path = fn ? fn : "";
    g_free(fn);
    ctx->dialog->OnSelChanged(*ctx->window, path);
  } catch (...) {
    // Only the first error is kept, as the dialog stays open and later selections may fail too.
    if (!ctx->error) ctx->error = std::current_exception();
  }
}

// Returning TRUE stops GTK's default handling, which would destroy the window and leave the view's
// widget pointers dangling.
gboolean HideInstead(GtkWidget* w, GdkEvent*, gpointer) {
  gtk_widget_hide(w);
  return TRUE;
}

}  // namespace

// Owns the top-level window; the labels are its children and go with it. A closed or hidden view
// still accepts updates, because its widgets live until the destructor.
class GtkProgressView : public ProgressView {
 public:
  GtkProgressView() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), "ミオラアップデートパッチ 進行状況");
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    gtk_window_set_deletable(GTK_WINDOW(window_), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
    // The copy goes on while the window is up: a close request only hides it.
    g_signal_connect(window_, "delete-event", G_CALLBACK(HideInstead), nullptr);

    GtkWidget* grid = gtk_grid_new();
    gtk_container_set_border_width(GTK_CONTAINER(grid), 6);
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 2);
    GtkWidget* label1 = gtk_label_new("現在処理中のファイル");
    gtk_label_set_xalign(GTK_LABEL(label1), 0.0f);
    current_ = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(current_), 0.0f);
    gtk_label_set_width_chars(GTK_LABEL(current_), 40);
    gtk_label_set_max_width_chars(GTK_LABEL(current_), 40);
    // Long paths lose their beginning, so the file name at the end stays visible.
    gtk_label_set_ellipsize(GTK_LABEL(current_), PANGO_ELLIPSIZE_START);
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(frame), current_);
    GtkWidget* label2 = gtk_label_new("処理進行状況");
    gtk_label_set_xalign(GTK_LABEL(label2), 0.0f);
    done_ = gtk_label_new("9999999999");
    gtk_label_set_xalign(GTK_LABEL(done_), 1.0f);
    // Ten characters hold any 32-bit count, the largest being 4294967295, so the column keeps its
    // width as the number grows.
    gtk_label_set_width_chars(GTK_LABEL(done_), 10);
    total_ = gtk_label_new(" / 9999999999");
    gtk_label_set_xalign(GTK_LABEL(total_), 0.0f);
    gtk_grid_attach(GTK_GRID(grid), label1, 0, 0, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), frame, 0, 1, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), label2, 0, 2, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), done_, 0, 3, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), total_, 1, 3, 1, 1);
    gtk_container_add(GTK_CONTAINER(window_), grid);
    gtk_widget_show_all(window_);
    Pump();
  }
  ~GtkProgressView() override { gtk_widget_destroy(window_); }
  void SetTotalText(const std::string& text) override { Set(total_, text); }
  void SetDone(unsigned count) override { Set(done_, std::to_string(count)); }
  void SetCurrent(const std::string& rel) override {
    // File names need not be UTF-8; this yields a displayable copy, which is ours to free.
    gchar* shown = g_filename_display_name(rel.c_str());
    Set(current_, shown);
    g_free(shown);
  }
  void Close() override {
    // Hides without destroying, so the pointer handed out by OpenProgress stays valid.
    gtk_widget_hide(window_);
    Pump();
  }

 private:
  // Pumping after the change is what gets it drawn while the caller is busy copying. It also runs
  // pending handlers, such as a close request, inside this call.
  void Set(GtkWidget* label, const std::string& text) {
    gtk_label_set_text(GTK_LABEL(label), ToDisplay(text).c_str());
    Pump();
  }
  GtkWidget* window_;
  GtkWidget* current_;
  GtkWidget* done_;
  GtkWidget* total_;
};

// Constructor and destructor are defined here because the header only declares GtkProgressView,
// and destroying the unique_ptr elements needs the complete type.
GtkUi::GtkUi() = default;
GtkUi::~GtkUi() = default;

BoxAnswer GtkUi::MessageBox(const std::string& text, const std::string& caption, const BoxStyle& style) {
  GtkMessageType type = GTK_MESSAGE_INFO;
  switch (style.icon) {
    case BoxIcon::Question: type = GTK_MESSAGE_QUESTION; break;
    case BoxIcon::Information: type = GTK_MESSAGE_INFO; break;
    case BoxIcon::Warning: type = GTK_MESSAGE_WARNING; break;
    case BoxIcon::Error: type = GTK_MESSAGE_ERROR; break;
  }
  bool yesNo = style.buttons == BoxButtons::YesNo;
  // browser_ is set only while the folder browser runs; at other times the box has no parent,
  // whatever the style asks for.
  GtkWindow* parent = style.ownerIsBrowser && browser_ ? GTK_WINDOW(browser_) : nullptr;
  int flags = GTK_DIALOG_MODAL | (parent ? GTK_DIALOG_DESTROY_WITH_PARENT : 0);
  // The text is an argument of "%s", never a format of its own.
  GtkWidget* d = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(flags), type,
                                        yesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", ToDisplay(text).c_str());
  gtk_window_set_title(GTK_WINDOW(d), ToDisplay(caption).c_str());
  gtk_window_set_keep_above(GTK_WINDOW(d), style.topMost ? TRUE : FALSE);
  gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
  if (yesNo) gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_YES);
  gint r = gtk_dialog_run(GTK_DIALOG(d));
  gtk_widget_destroy(d);
  Pump();
  // Closing the box by its frame or with Escape gives neither button's response and is reported as
  // Closed, which CDirDialog::OnValidateFailed treats like No.
  if (!yesNo) return r == GTK_RESPONSE_OK ? BoxAnswer::Ok : BoxAnswer::Closed;
  if (r == GTK_RESPONSE_YES) return BoxAnswer::Yes;
  if (r == GTK_RESPONSE_NO) return BoxAnswer::No;
  return BoxAnswer::Closed;
}

// An unset out.path means that no folder was chosen. The hooks run inside this call, and whatever
// they throw is rethrown only after the dialog has been destroyed.
BrowseOutcome GtkUi::RunFolderBrowser(CDirDialog& dlg) {
  BrowseOutcome out;
  GtkWidget* dialog = gtk_dialog_new_with_buttons(nullptr, nullptr, GTK_DIALOG_MODAL, "_Cancel", GTK_RESPONSE_CANCEL,
                                                  "_OK", GTK_RESPONSE_ACCEPT, nullptr);
  if (!dialog) {
    // CDirDialog::Browse turns this into an exception, unlike a cancelled choice, which gives "".
    out.created = false;
    return out;
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_default_size(GTK_WINDOW(dialog), 520, 440);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_box_set_spacing(GTK_BOX(content), 6);

  GtkWidget* title = gtk_label_new(ToDisplay(dlg.Title()).c_str());
  gtk_label_set_line_wrap(GTK_LABEL(title), TRUE);
  gtk_label_set_xalign(GTK_LABEL(title), 0.0f);
  gtk_widget_set_margin_start(title, 6);
  gtk_widget_set_margin_top(title, 6);
  gtk_box_pack_start(GTK_BOX(content), title, FALSE, FALSE, 0);

  GtkWidget* chooser = gtk_file_chooser_widget_new(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(chooser), FALSE);
  // GTK cannot confine the tree to a root: the root is where browsing starts (without one,
  // the home folder, since the chooser would otherwise open on its list of recent files).
  if (!dlg.Root().empty() && g_file_test(dlg.Root().c_str(), G_FILE_TEST_IS_DIR))
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), dlg.Root().c_str());
  else gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), g_get_home_dir());
  gtk_box_pack_start(GTK_BOX(content), chooser, TRUE, TRUE, 0);

  GtkWidget* status = nullptr;
  if (dlg.Flags() & BIF_STATUSTEXT) {
    status = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(status), 0.0f);
    gtk_label_set_ellipsize(GTK_LABEL(status), PANGO_ELLIPSIZE_MIDDLE);
    gtk_widget_set_margin_start(status, 6);
    gtk_box_pack_start(GTK_BOX(content), status, FALSE, FALSE, 0);
  }

  GtkBrowserWindow window(dialog, chooser, status);
  SelectionContext ctx{&dlg, &window, chooser, nullptr};
  // Connected before OnInitialized, so selecting the initial folder already reaches OnSelChanged.
  g_signal_connect(chooser, "selection-changed", G_CALLBACK(OnSelectionChanged), &ctx);
  browser_ = dialog;
  gtk_widget_show_all(dialog);
  std::exception_ptr error;
  try {
    std::string initial = dlg.Initial();
    // An initial path that is not an existing folder is passed on as "", for which the default
    // hook selects nothing.
    if (!initial.empty() && !g_file_test(initial.c_str(), G_FILE_TEST_IS_DIR)) initial.clear();
    dlg.OnInitialized(window, initial);
    while (true) {
      gint r = gtk_dialog_run(GTK_DIALOG(dialog));
      // An error kept by the selection handler is looked at only once the user answers the dialog;
      // it then outweighs that answer, even OK.
      if (ctx.error) break;
      if (r != GTK_RESPONSE_ACCEPT) break;
      gchar* fn = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
      std::string path = fn ? fn : "";
      g_free(fn);
      if (!path.empty() && g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
        out.path = path;
        break;
      }
      // Only a folder on the file system can be chosen: ask again, or through the
      // validation hook when the flags ask for one.
      if ((dlg.Flags() & BIF_VALIDATE) && !path.empty()) {
        // A zero ends the browsing with no path, just as Cancel does; any other value shows the
        // dialog again.
        if (dlg.OnValidateFailed(window, path) == 0) break;
      }
    }
  } catch (...) {
    error = std::current_exception();
  }
  // The order matters: the handler goes first so that tearing down the chooser cannot call it, and
  // browser_ is cleared so that no later box takes a destroyed window as its parent.
  g_signal_handlers_disconnect_by_data(chooser, &ctx);
  browser_ = nullptr;
  gtk_widget_destroy(dialog);
  Pump();
  // An exception caught around the loop takes precedence over one kept by the selection handler.
  if (!error) error = ctx.error;
  if (error) std::rethrow_exception(error);
  return out;
}

// The view remains owned by this object and valid until it is destroyed: later calls may move the
// vector's pointers, but not the views themselves. Each call opens a new window.
ProgressView* GtkUi::OpenProgress() {
  progress_.push_back(std::make_unique<GtkProgressView>());
  return progress_.back().get();
}

}  // namespace patcher
