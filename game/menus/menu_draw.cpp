/*
 * Shared drawing steps of the menu screens. The right-hand panel is refreshed from the still
 * picture in frameBuffer, drawn over in menuBuffer, and reaches the screen when showPanel copies
 * it.
 */
#include "game/menus/menu_draw.h"

#include "game/round/sound_calls.h"
#include "game/startup/blocks.h"
#include "platform/pc/platform.h"

void playMenuSound(int sound) { playSoundNumber(sound, 0); }

void drawShadowedText(int x, int y, std::string_view text, uint8_t colour, uint8_t* frame) {
    drawText(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), text, shadowColour, frame);
    drawText(static_cast<int16_t>(x), static_cast<int16_t>(y), text, colour, frame);
}

void restorePanel() {
    copyRect(pixelAt(frameBuffer, panelX, panelY), pixelAt(menuBuffer, panelX, panelY), panelWidth, panelRows);
}

void showPanel() {
    copyRect(pixelAt(menuBuffer, panelX, panelY), pixelAt(platform::graphicsPage(), panelX, panelY), panelWidth,
             panelRows);
}

void drawScrollBar(uint8_t* frame, int y, int height, int first, int shown, int total) {
    if (total <= shown || height < 3) return;
    fillPanel(pixelAt(frame, scrollBarX, y), scrollBarWidth, static_cast<int16_t>(height), scrollTrackColour);
    // The thumb is as long as the share of rows shown, and the upper limit comes last so the track
    // keeps a one-pixel rim. Height 100 with 15 of 40 rows shown from row 10 gives thumb 37,
    // travel 61, last 25, offset 24.
    int thumb = height * shown / total;
    if (thumb < 3) thumb = 3;
    if (thumb > height - 2) thumb = height - 2;
    const int travel = height - 2 - thumb;
    const int last = total - shown;
    const int offset = travel * (first < 0 ? 0 : first > last ? last : first) / last;
    fillRect(pixelAt(frame, scrollBarX + 1, y + 1 + offset), scrollBarWidth - 2, static_cast<int16_t>(thumb),
             scrollThumbColour);
}
