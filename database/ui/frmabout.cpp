#include "frmabout.h"

#include "frmmain.h"

frmAbout::frmAbout(frmMain *main) : QWidget(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("frmAbout"));
}
