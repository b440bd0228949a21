package net.quillmarsh.Tidewell.gamepad.tools;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import net.quillmarsh.Tidewell.gamepad.Jvm;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/** The files the viewer writes, as a script run under a display sees them. */
@Tag("display")
@Timeout(120)
class ViewerFilesTest {
    private static final byte[] PNG = {(byte) 0x89, 'P', 'N', 'G'};

    @TempDir
    Path root;

    @Test
    void aScreenshotGoesOnlyToANewFileUnlessForced() throws Exception {
        Path picture = Files.writeString(root.resolve("old.png"), "the user's own\n");
        Jvm.Result refused = Jvm.run(List.of(), System.getProperty("test.jar"), Main.class.getName(), "viewer",
                "--screenshot", picture.toString());
        assertEquals(1, refused.status, refused.output);
        assertEquals("viewer: cannot write " + picture + ": it exists (--force replaces it)", refused.output.strip());
        assertEquals("the user's own\n", Files.readString(picture));

        Jvm.Result forced = Jvm.run(List.of(), System.getProperty("test.jar"), Main.class.getName(), "viewer",
                "--screenshot", picture.toString(), "--force");
        assertEquals(0, forced.status, forced.output);
        assertArrayEquals(PNG, Arrays.copyOf(Files.readAllBytes(picture), PNG.length), "a picture in its place");
    }
}
