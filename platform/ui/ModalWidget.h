#pragma once
// A Qt dialog or popup run modally over an owner window. A handler run by the
// modal loop may destroy the owner, and Qt then deletes the widget with it, so
// the widget lives on the heap and is deleted here only while it still exists.
#include <QPointer>

#include <utility>

template <typename Widget>
class ModalWidget
{
public:
    template <typename... Args>
    explicit ModalWidget(Args&&... args) : m_widget(new Widget(std::forward<Args>(args)...))
    {
    }
    ~ModalWidget() { delete m_widget.data(); }
    ModalWidget(const ModalWidget&) = delete;
    ModalWidget& operator=(const ModalWidget&) = delete;

    Widget* operator->() const { return m_widget.data(); }
    Widget& operator*() const { return *m_widget; }
    // False once the owner took the widget with it.
    explicit operator bool() const { return !m_widget.isNull(); }

private:
    QPointer<Widget> m_widget;
};
