/*
 * Constructs two plain widgets and gives each its object name.
 */
#include "app/views/simulator_forms.h"

CFabrionView::CFabrionView(QWidget* parent) : QWidget(parent) {
    setObjectName("form221");
}

CDevoraView::CDevoraView(QWidget* parent) : QWidget(parent) {
    setObjectName("form222");
}
