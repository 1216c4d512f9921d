// vornix-pictures: draws every picture of the editor's resource table into PNG files and
// writes the source that embeds them into the plug-in. With --sheet it also lays all
// pictures out on one contact sheet, and with --preview it assembles the instrument panel
// from the skin and the widgets' pictures, to look at.
//
//   vornix-pictures <table folder> <font folder> <output folder> [--sheet file.png] [--preview file.png]

#include "Painters.h"
#include "PicturePreview.h"

#include <juce_graphics/juce_graphics.h>

#include <fstream>
#include <iostream>

using namespace vornix::resources;

namespace {

// Stacks the frames top to bottom in one tall image: an entry 20 high with 3 frames gives 60 rows,
// and frame 2 starts at row 40. The image starts out fully transparent, which is how finish() can
// later tell by alpha what no painter touched.
juce::Image render (const PictureEntry& entry, const PictureContext& context)
{
    const Painter painter = painterOf (entry.picture);
    juce::Image image (juce::Image::ARGB, entry.width, entry.height * entry.frames, true);
    for (int frame = 0; frame < entry.frames; ++frame)
    {
        // A new Graphics for each frame keeps origin and clip from adding up. The origin moves
        // first because the clip is given relative to it; the clip then stops a painter from
        // spilling into the neighbouring frames.
        juce::Graphics g (image);
        g.setOrigin (0, frame * entry.height);
        g.reduceClipRegion (0, 0, entry.width, entry.height);
        painter (g, entry, frame, context);
    }
    return image;
}

/** Keyed pictures get pure green where nothing was drawn; opaque ones must cover every
    pixel. Art is never the key colour itself. */
juce::Image finish (const juce::Image& drawn, const PictureEntry& entry)
{
    using Transparency = PictureEntry::Transparency;
    const bool opaque = entry.transparency == Transparency::opaque;
    // The pixels need no clearing here, since the loop below writes each of them.
    juce::Image out (opaque ? juce::Image::RGB : juce::Image::ARGB, drawn.getWidth(), drawn.getHeight(), false);
    juce::Image::BitmapData source (drawn, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (out, juce::Image::BitmapData::writeOnly);
    int uncovered = 0;
    for (int y = 0; y < drawn.getHeight(); ++y)
    {
        for (int x = 0; x < drawn.getWidth(); ++x)
        {
            juce::Colour c = source.getPixelColour (x, y);
            // This must come before the key is filled in. In the other order the key pixels
            // themselves would be shifted to 254 and no longer match.
            if (c.getAlpha() == 255 && c.getRed() == 0 && c.getGreen() == 255 && c.getBlue() == 0)
                c = juce::Colour (0, 254, 0);
            // Only wholly transparent pixels become the key. Soft edges keep their partial alpha.
            if (entry.transparency == Transparency::key && c.getAlpha() == 0)
                c = palette::key;
            if (opaque && c.getAlpha() < 255)
            {
                // A gap in an opaque picture is counted and blended onto black, so the run goes on
                // and reports one total per picture.
                ++uncovered;
                c = juce::Colours::black.overlaidWith (c);
            }
            target.setPixelColour (x, y, c);
        }
    }
    if (uncovered > 0)
        std::cerr << "warning: the opaque picture " << entry.id << " leaves " << uncovered << " pixels uncovered\n";
    return out;
}

void writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream continues at the end of an existing file, so an old PNG has to go first or
    // the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}

/** The source that embeds the PNG files and lists them in the table's order. */
void writeEmbedding (const std::vector<PictureEntry>& table, const juce::File& folder)
{
    // This text is escaped twice: what is built here are string literals for the generated source,
    // and their \n and quotes take effect when that source is compiled.
    std::string assembly = "    \".section .rodata\\n\"\n";
    std::string declarations;
    std::string rows;
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        // Symbols are numbered by table position, so an id need not be a valid identifier. Entry 0
        // gives vornixPicture0 and vornixPicture0End, and the distance between the two labels is
        // the PNG's length in bytes.
        const std::string s = "vornixPicture" + std::to_string (i);
        // The absolute path goes into .incbin, so the PNG files must still be there when the
        // generated source is compiled.
        const std::string png = folder.getChildFile (table[i].id + ".png").getFullPathName().toStdString();
        assembly += "    \".balign 16\\n.local " + s + "\\n" + s + ":\\n.incbin \\\"" + png + "\\\"\\n.local " + s + "End\\n" + s
                    + "End:\\n\"\n";
        // C linkage keeps the names unmangled, so that they match the assembler labels.
        declarations += "extern \"C\" __attribute__ ((visibility (\"hidden\"))) const unsigned char " + s + "[], " + s + "End[];\n";
        rows += "    { \"" + table[i].id + "\", " + std::to_string (table[i].number()) + ", " + std::to_string (table[i].width) + ", "
                + std::to_string (table[i].height) + ", " + std::to_string (table[i].frames) + ", " + s + ", " + s + "End },\n";
    }
    // Returns to the section that was active before, so that what the compiler emits next does not
    // land in .rodata.
    assembly += "    \".previous\\n\"\n";
    std::ofstream out (folder.getChildFile ("EditorPictureData.cpp").getFullPathName().toStdString());
    out << "// Written by vornix-pictures from the resource table: the editor's pictures, embedded.\n\n"
        << "#include \"EditorPictureData.h\"\n\n"
        << "asm (\n" << assembly << ");\n\n"
        << declarations << "\nnamespace vornix::resources {\n\nconst EmbeddedPicture embeddedPictures[] = {\n" << rows
        << "};\n\nconst std::size_t embeddedPictureCount = " << table.size() << ";\n\n} // namespace vornix::resources\n";
}

} // namespace

int main (int argc, char* argv[])
{
    if (argc < 4)
    {
        std::cerr << "usage: vornix-pictures <table folder> <font folder> <output folder> [--sheet file.png] [--preview file.png]\n";
        return 2;
    }
    try
    {
        const juce::File tables (argv[1]);
        const auto path = [&tables] (const char* name) { return tables.getChildFile (name).getFullPathName().toStdString(); };
        const std::vector<PictureEntry> table = readResourceTable (path ("Resources.tsv"));
        // The readers build on each other: descriptors need the picture table, and the layout
        // needs the descriptors.
        const DescriptorTables descriptors = readDescriptorTables (path ("Descriptors.tsv"), table);
        const std::vector<LayoutItem> layout = readPanelLayout (path ("PanelLayout.tsv"), descriptors);
        const std::vector<ModuleFrame> modules = readModuleFrames (path ("Modules.tsv"));
        const std::vector<PanelText> texts = readPanelTexts (path ("PanelPrint.tsv"));
        const Fonts fonts (argv[2]);
        const PictureContext context { table, fonts, layout, modules, texts, descriptors };

        const juce::File output (argv[3]);
        output.createDirectory();
        // The id is both the key here and the PNG's name, so it must be unique: a second entry
        // with the same id would replace the first in both places.
        std::map<std::string, juce::Image> pictures;
        for (const PictureEntry& entry : table)
        {
            pictures[entry.id] = finish (render (entry, context), entry);
            writePng (pictures[entry.id], output.getChildFile (entry.id + ".png"));
        }
        writeEmbedding (table, output);

        // Options come in pairs from argument 4 on. With argc 6, arguments 4 and 5 form one pair;
        // with argc 5 the option has no file and throws. The pictures and the embedding source are
        // already written by then, even if an option is refused.
        for (int i = 4; i < argc; i += 2)
        {
            const std::string option = argv[i];
            if (i + 1 == argc)
                throw std::runtime_error (option + " names no file");
            if (option == "--sheet")
                writePng (contactSheet (table, pictures, fonts), juce::File (argv[i + 1]));
            else if (option == "--preview")
                writePng (panelPreview (pictures, context), juce::File (argv[i + 1]));
            else
                throw std::runtime_error ("no option " + option);
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << "vornix-pictures: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
