#include "form1.h"

#include "frmmain.h"

Form1::Form1(frmMain *main) : QWidget(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("Form1"));
}
