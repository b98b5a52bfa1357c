#pragma once

#include <QWidget>

class frmMain;

class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(frmMain *main);

private:
    frmMain *m_main;
};
