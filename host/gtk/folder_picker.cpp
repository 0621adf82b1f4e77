/*
 * Shows a single-selection native folder chooser and reports the chosen path through done. The
 * callback is held in a heap picker_call passed as the signal's user data. On a response,
 * on_response reads the path if it was accepted, destroys and unreferences the dialog, frees the
 * call and then invokes done.
 */
#include "folder_picker.h"

#include <gtk/gtk.h>

#include "g_ref.h"

namespace scrivlo::gtk {
namespace {

struct picker_call {
  std::function<void(std::optional<std::string>)> done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* call = static_cast<picker_call*>(data);
  std::optional<std::string> chosen;
  // Any response other than accept, or an accepted dialog without a local filename, yields
  // nullopt.
  if (response == GTK_RESPONSE_ACCEPT) {
    g_string_ptr path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (path) chosen = path.get();
  }
  gtk_native_dialog_destroy(dialog);
  // Drops the reference taken when the dialog was created.
  g_object_unref(dialog);
  auto done = std::move(call->done);
  delete call;
  done(std::move(chosen));
}

}  // namespace

void pick_folder(GtkWindow* parent, const std::string& title,
                 std::function<void(std::optional<std::string>)> done) {
  auto* dialog = gtk_file_chooser_native_new(
      title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Choose", "_Cancel");
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new picker_call{std::move(done)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace scrivlo::gtk
