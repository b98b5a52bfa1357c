#include "frmimport.h"

#include "frmmain.h"

frmImport::frmImport(frmMain *main) : QWidget(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("frmImport"));
}
