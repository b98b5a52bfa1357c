#include "frmmain.h"

#include "form1.h"
#include "form2.h"
#include "frmabout.h"
#include "frmimport.h"
#include "frmnewrec.h"

// The maker's links, the e-mail label's hover colour and the logo's help menu.

void frmMain::cmdUpdate_Click() {}
void frmMain::cmdhelp_Click() {}
void frmMain::Mail_Click() {}
void frmMain::Mail_MouseMove() {}
void frmMain::Form_MouseMove() {}
void frmMain::Frame1_MouseMove() {}
void frmMain::Frame3_Click() {}
void frmMain::mnuAbout_Click() {}
void frmMain::mnuHelp_Click() {}
