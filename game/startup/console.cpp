#include "game/startup/console.h"

#include "platform/pc/platform.h"

void clearTextScreen() {
    platform::scrollWindowUp(25, 7, 0, 0, 25, 79);
    platform::setCursor(0, 0);
}

void textTitleLine(uint8_t column, uint8_t row, const std::string& text) {
    platform::setCursor(column, row);
    uint8_t foreground = 7, background = 0;
    int x = column;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 0) {
            // An escape: the next two bytes are the new colours; they take no cell.
            if (i + 1 < text.size()) foreground = uint8_t(text[i + 1]);
            if (i + 2 < text.size()) background = uint8_t(text[i + 2]);
            i += 2;
            continue;
        }
        platform::putTextCell(uint8_t(x), row, uint8_t(text[i]), uint8_t(background * 16 + foreground));
        ++x;
    }
    // The cursor goes past the whole text, escape bytes included; it is kept on the screen, since
    // the line break that follows starts the next row either way.
    const size_t end = column + text.size();
    platform::setCursor(uint8_t(end < 79 ? end : 79), row);
    platform::consoleWrite("\n");
}

void flushKeyboard() {
    while (platform::keyPressed()) platform::readKey();
}

std::string titleText() {
    std::string t = "My Grubo v1.3";
    t.resize(80, ' ');
    return t;
}
