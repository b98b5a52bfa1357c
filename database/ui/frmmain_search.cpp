#include "frmmain.h"

#include "form1.h"
#include "form2.h"
#include "frmabout.h"
#include "frmimport.h"
#include "frmnewrec.h"

// The search over all three fields and the stepping from hit to hit.

void frmMain::cmdenter_Click() {}
void frmMain::cmdNEXT_Click() {}
void frmMain::cmdBACK_Click() {}
void frmMain::selectHit() {}
