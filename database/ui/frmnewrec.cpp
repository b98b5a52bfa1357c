#include "frmnewrec.h"

#include "frmmain.h"

frmNEWRec::frmNEWRec(frmMain *main) : QWidget(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("frmNEWRec"));
}
