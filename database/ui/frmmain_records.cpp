#include "frmmain.h"

#include "form1.h"
#include "form2.h"
#include "frmabout.h"
#include "frmimport.h"
#include "frmnewrec.h"

// Adding, deleting and clearing records.

void frmMain::Command6_Click() {}
void frmMain::Command7_Click() {}
void frmMain::cmdDelAll_Click() {}
