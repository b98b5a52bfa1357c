#include "form2.h"

#include "frmmain.h"

Form2::Form2(frmMain *main) : QWidget(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("Form2"));
}
