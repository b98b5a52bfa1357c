#pragma once

#include <QWidget>

class frmMain;

class frmImport : public QWidget
{
    Q_OBJECT

public:
    explicit frmImport(frmMain *main);

private:
    frmMain *m_main;
};
