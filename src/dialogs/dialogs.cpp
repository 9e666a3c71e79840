#include "dialogs/dialogs.h"

#include "dialogs/view_jamp.h"
#include "dialogs/view_place.h"
#include "dialogs/view_view.h"

namespace hinatama {

namespace {

// Each opening loads the dialog afresh; it is gone when this returns.
template <class Dialog>
void run_afresh(Program& p) {
    if (!p.services.modal) return;
    Dialog dialog(p);
    p.services.modal->run(dialog);
}

}  // namespace

void open_view_place(Program& p) { run_afresh<ViewPlace>(p); }
void open_view_view(Program& p) { run_afresh<ViewView>(p); }
void open_view_jamp(Program& p) { run_afresh<ViewJamp>(p); }

}  // namespace hinatama
