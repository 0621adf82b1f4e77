/*
 * Shows GTK native file dialogs and answers through a callback. Each public function configures a
 * dialog, then show applies the shared settings and connects on_response with a heap-held
 * chooser_call. on_response reads the path, frees the dialog and the call, and only then invokes
 * done.
 */
#include "file_chooser.h"

#include <gtk/gtk.h>

#include "g_ref.h"

namespace scrivlo::gtk {
namespace {

struct chooser_call {
  chosen_path_fn done;
};

// Only an accepted response with a local filename yields a value; cancelling, closing the dialog
// or a missing filename all give nullopt.
void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* call = static_cast<chooser_call*>(data);
  std::optional<std::string> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    g_string_ptr path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (path) chosen = path.get();
  }
  gtk_native_dialog_destroy(dialog);
  // Drops the reference taken when the dialog was created.
  g_object_unref(dialog);
  // done is moved out before call is deleted, so the callback runs with no dialog or call state
  // left behind.
  auto done = std::move(call->done);
  delete call;
  done(std::move(chosen));
}

// Local files only, folders may be made; modal until answered.
void show(GtkFileChooserNative* dialog, chosen_path_fn done) {
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new chooser_call{std::move(done)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

void pick_folder(GtkWindow* parent, const std::string& title, chosen_path_fn done) {
  auto* dialog = gtk_file_chooser_native_new(
      title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Choose", "_Cancel");
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
  show(dialog, std::move(done));
}

void pick_save_path(GtkWindow* parent, const std::string& file_name, chosen_path_fn done) {
  auto* dialog = gtk_file_chooser_native_new("Save file", parent, GTK_FILE_CHOOSER_ACTION_SAVE,
                                             "_Save", "_Cancel");
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // Starts in the Documents folder when the system defines one; otherwise GTK's default folder is
  // kept.
  if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS))
    gtk_file_chooser_set_current_folder(chooser, documents);
  gtk_file_chooser_set_current_name(chooser, file_name.c_str());
  show(dialog, std::move(done));
}

}  // namespace scrivlo::gtk
