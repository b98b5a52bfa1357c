#include "frmmain.h"

#include "form1.h"
#include "form2.h"
#include "frmabout.h"
#include "frmimport.h"
#include "frmnewrec.h"

// Importing a record file: the "Import" button and the merge timer.

void frmMain::Command8_Click() {}
void frmMain::tmr1_Timer() {}
