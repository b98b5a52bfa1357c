#include "frmmain.h"

#include "form1.h"
#include "form2.h"
#include "frmabout.h"
#include "frmimport.h"
#include "frmnewrec.h"

// Editing the current record in place.

void frmMain::cmdEoR_Click() {}
void frmMain::cmdcancel_Click() {}
void frmMain::Command5_Click() {}
void frmMain::sbNonEn() {}
void frmMain::sbEn() {}
