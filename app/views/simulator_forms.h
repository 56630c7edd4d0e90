// The two simulator forms of application mode 2 (dialogs 221 and 222): empty panes without
// controls or behaviour of their own.
#pragma once

#include <QWidget>

class CFabrionView : public QWidget {
    Q_OBJECT
public:
    explicit CFabrionView(QWidget* parent = nullptr);
};

class CDevoraView : public QWidget {
    Q_OBJECT
public:
    explicit CDevoraView(QWidget* parent = nullptr);
};
