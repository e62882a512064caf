// The update tool's entry: GTK dialogs where a display exists, plain text on standard error
// otherwise (where nothing is installed, since no one can be asked).
#include <cstdio>
#include <gtk/gtk.h>

#include "patcher/gtk/gtk_ui.h"
#include "patcher/stderr_ui.h"
#include "patcher/updater.h"

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("patcher: no display available; the update needs one to ask for consent, "
               "so nothing is installed.\n",
               stderr);
    patcher::StderrUi ui;
    return patcher::RunPatcher(ui);
  }
  patcher::GtkUi ui;
  return patcher::RunPatcher(ui);
}
