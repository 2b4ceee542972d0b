#pragma once

// The dialog manager's windows over Qt widgets: the dialog frame and its controls.
// Internal to the platform.

#include "platform/DC.h"
#include "platform/DialogTemplate.h"
#include "platform/Wnd.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <string_view>

namespace dravolin::platform {

// What every control widget has: its id, styles, the dialog it reports to, and a window
// object that lives as long as it.
class ControlWidget : public ManagedWindow {
public:
    ControlWidget(QWidget* self, CWnd& owner, const ControlTemplate& t);
    ~ControlWidget() override;

    bool isControl() const override { return true; }
    int id() const override { return m_id; }
    DWORD windowStyle() const override { return m_style; }
    CWnd& wrapper() override { return m_wrapper; }

protected:
    // Asks the dialog for this control's colours on `dc`; returns the brush colour.
    QColor askColors(CDC& dc, UINT kind);
    void command(int code);

    QWidget* m_self;
    CWnd& m_owner;
    int m_id;
    DWORD m_style;
    CWnd m_wrapper;
};

class EditControl : public QLineEdit, public ControlWidget {
public:
    EditControl(QWidget* parent, CWnd& owner, const ControlTemplate& t);
    const char* className() const override { return "Edit"; }
    std::string text() const override;
    void setText(std::string_view text) override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Static text, the sunken report panel, or a picture.
class StaticControl : public QLabel, public ControlWidget {
public:
    StaticControl(QWidget* parent, CWnd& owner, const ControlTemplate& t);
    const char* className() const override { return "Static"; }
    std::string text() const override;
    void setText(std::string_view text) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_image;
};

class CheckBoxControl : public QCheckBox, public ControlWidget {
public:
    CheckBoxControl(QWidget* parent, CWnd& owner, const ControlTemplate& t);
    const char* className() const override { return "Button"; }
    std::string text() const override;
    void setText(std::string_view text) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// A push button; an owner-drawn one is drawn by its attached CButton.
class ButtonControl : public QPushButton, public ControlWidget {
public:
    ButtonControl(QWidget* parent, CWnd& owner, const ControlTemplate& t);
    const char* className() const override { return "Button"; }
    std::string text() const override;
    void setText(std::string_view text) override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Creates the widget for one template row.
ControlWidget* CreateControl(QWidget* parent, CWnd& owner, const ControlTemplate& t);

}  // namespace dravolin::platform
