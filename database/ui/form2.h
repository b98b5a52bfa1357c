#pragma once

#include <QWidget>

class frmMain;

class Form2 : public QWidget
{
    Q_OBJECT

public:
    explicit Form2(frmMain *main);

private:
    frmMain *m_main;
};
