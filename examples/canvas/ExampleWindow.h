#pragma once
// The example's main window: an ordinary Qt main window with menus, whose
// central widget is a canvas view of the library showing one worksheet.
#include <QMainWindow>
#include <QString>

#include <memory>

class KxCanvas;
class KxDocument;
class ExampleView;

class ExampleWindow : public QMainWindow
{
    Q_OBJECT
public:
    ExampleWindow();
    ~ExampleWindow() override;

    // A worksheet with a few boxes and a panel.
    static KxCanvas* makeSampleCanvas();

    // Reads a document from the file into a fresh document; only when the whole
    // file was read does it replace the open one. False (after telling the user)
    // when the file cannot be read.
    bool openFile(const QString& path);
    bool saveFile(const QString& path);
    bool printToPdf(const QString& path);
    KxCanvas* canvas() const;
    void clearStatusMessage();
    ExampleView* view() const { return m_view.get(); }

private:
    void buildMenus();
    void sendCommand(unsigned command);
    void paste();
    void reportError(const QString& title, const QString& text);

    std::unique_ptr<KxDocument> m_document;
    std::unique_ptr<ExampleView> m_view;
    QString m_path;
};
