#pragma once

#include <QWidget>

class frmMain;

class frmAbout : public QWidget
{
    Q_OBJECT

public:
    explicit frmAbout(frmMain *main);

private:
    frmMain *m_main;
};
