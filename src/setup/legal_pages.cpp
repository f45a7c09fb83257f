// The legal page and its continuation: the warranty disclaimer of the MIT license under
// which the emulator is distributed, and its conditions in plain words.
#include <string_view>

#include "setup/page_text.h"

namespace vireo {

namespace {

// Thirteen lines.
constexpr std::string_view kDisclaimer[] = {
    "The Vireo emulator is open-source software, distributed under the MIT license.\n",
    "Copyright (c) 2026 The Vireo emulator developers.\n",
    "\n",
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR\n",
    "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,\n",
    "FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE\n",
    "AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER\n",
    "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,\n",
    "OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE\n",
    "SOFTWARE.\n",
    "\n",
    "The full license text is in the LICENSE file at the root of the source tree.\n",
    "You use the emulator, and run programs in it, at your own risk.\n",
};

// The second line ends in a blank line, which sets the conditions apart from it.
constexpr std::string_view kIntroduction[] = {
    "The MIT license asks little of you. In plain words it allows and requires the\n",
    "following; where this summary and the LICENSE file differ, the file holds.\n\n",
};

// Each condition: its first line after a light-green " *", then its continuation.
struct Condition {
    // Starts with a space, so the text begins one column after the asterisk.
    std::string_view firstLine;
    // Indented three spaces to line up under the first line's text; every condition but the last
    // ends in a blank line.
    std::string_view continuation;
};

// Drawn in this order, each as two lines.
constexpr Condition kConditions[] = {
    {" You may use the emulator for any purpose, private or commercial, free of\n",
     "   charge and without asking anyone for permission.\n\n"},
    {" You may copy it and share it, as source or as a built program, as often as\n",
     "   you like.\n\n"},
    {" You may change it and publish your changes under terms of your choice; the\n",
     "   parts that came from this project keep their notice.\n\n"},
    {" Every copy, and every substantial portion of one, must carry the copyright\n",
     "   notice and the license text.\n\n"},
    {" The emulator comes without warranty of any kind, and its developers are not\n",
     "   liable for any loss or damage that comes from using it.\n"},
};

}  // namespace

// Takes Settings only to fit the page table's function type; its last line names the key that
// opens drawLegalContinuation.
void drawLegalPage(Console& console, const Settings&) {
    printPageTitle(console, "Legal information:\n\n");
    writeLines(console, kDisclaimer);
    writeInColor(console, Color::White, "Press L for more information...\n");
}

// Not in the page table, so it has no Settings; the About loop calls it directly once "l" is
// struck on the legal page.
void drawLegalContinuation(Console& console) {
    printPageTitle(console, "Legal information continued:\n\n");
    writeLines(console, kIntroduction);
    // Only the asterisk is light green; both text lines follow in the current color.
    for (const Condition& condition : kConditions) {
        writeInColor(console, Color::LightGreen, " *");
        writeText(console, condition.firstLine);
        writeText(console, condition.continuation);
    }
}

}  // namespace vireo
