package net.quillmarsh.Tidewell.gamepad.loader;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.security.CodeSource;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.zip.CRC32;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * One folder of the jar's natives, {@code native/<target>/}: its libraries in load order
 * ({@code libraries.txt}) with the SHA-256 ({@code libraries.sha256}, as sha256sum writes it) and
 * the CRC-32 ({@code libraries.crc32}) the build recorded for each. A library's bytes are taken
 * from the jar only when they have the recorded CRC-32: as sure a check against damage as the
 * SHA-256, which the same jar carries and so proves no more, and hundreds of times cheaper in a
 * JVM that has compiled nothing yet. The SHA-256s name the cache's directory.
 */
final class PackagedNatives {
    /** Lists the folder's libraries, one file name a line, in the order they must be loaded. */
    static final String INDEX_FILE = "libraries.txt";
    static final String HASHES_FILE = "libraries.sha256";
    static final String CRCS_FILE = "libraries.crc32";
    /** One line a target: its folder, an os.name prefix, then the os.arch values it serves. */
    static final String TARGETS_FILE = "native/targets.txt";

    private final ClassLoader loader;
    private final String folder;
    private final Map<String, String> hashes;
    /** The recorded CRC-32s, read when first needed: a start that finds its files in place needs none. */
    private Map<String, String> crcs;

    private PackagedNatives(ClassLoader loader, String folder, Map<String, String> hashes) {
        this.loader = loader;
        this.folder = folder;
        this.hashes = hashes;
    }

    /**
     * The jar's folder {@code native/<target>/}, or null when the jar does not carry it.
     *
     * @throws IOException if the folder's index or hashes cannot be read or do not agree
     */
    static PackagedNatives open(ClassLoader loader, String target) throws IOException {
        String folder = "native/" + target;
        List<String> index = readLines(loader, folder + "/" + INDEX_FILE);
        if (index == null) {
            return null;
        }
        Map<String, String> recorded = readRecord(loader, folder + "/" + HASHES_FILE);
        Map<String, String> hashes = new LinkedHashMap<>();
        for (String line : index) {
            String name = line.trim();
            if (name.isEmpty()) {
                continue;
            }
            // Only plain file names: nothing in the index may point outside the directory.
            if (name.contains("/") || name.contains("\\") || name.startsWith(".")) {
                throw new IOException("bad library name in " + folder + "/" + INDEX_FILE + ": " + name);
            }
            String hash = recorded.get(name);
            if (hash == null) {
                throw new IOException(folder + "/" + HASHES_FILE + " records nothing for " + name);
            }
            hashes.put(name, hash);
        }
        return new PackagedNatives(loader, folder, hashes);
    }

    /** A record of the folder: "value  name" lines, or "value *name" as sha256sum writes a binary file's. */
    private static Map<String, String> readRecord(ClassLoader loader, String path) throws IOException {
        List<String> lines = readLines(loader, path);
        if (lines == null) {
            throw new IOException(path + " is missing: the jar does not say what its natives must be");
        }
        Map<String, String> recorded = new LinkedHashMap<>();
        for (String line : lines) {
            String trimmed = line.trim();
            int space = trimmed.indexOf(' ');
            if (space > 0) {
                String name = trimmed.substring(space + 1).trim();
                recorded.put(name.startsWith("*") ? name.substring(1) : name,
                        trimmed.substring(0, space).toLowerCase(Locale.ROOT));
            }
        }
        return recorded;
    }

    /** The jar's folder, {@code native/<target>}. */
    String folder() {
        return folder;
    }

    /** The libraries' file names, in load order. */
    List<String> libraries() {
        return new ArrayList<>(hashes.keySet());
    }

    /** The SHA-256 the build recorded for a library, in lower-case hex. */
    String recordedHash(String library) {
        return hashes.get(library);
    }

    /**
     * A library's bytes as the jar carries them, checked against the CRC-32 the build recorded.
     *
     * @throws IOException naming the entry and both SHA-256s when they are not what was recorded
     */
    byte[] read(String library) throws IOException {
        byte[] content = readResource(loader, folder + "/" + library);
        if (content == null) {
            throw new IOException(library + " is listed in " + folder + "/" + INDEX_FILE + " but not packaged");
        }
        if (crc32(content) != recordedCrc(library)) {
            throw new IOException("the jar's " + folder + "/" + library + " has SHA-256 " + sha256(content)
                    + ", but the jar records " + hashes.get(library) + " for it; it was not loaded");
        }
        return content;
    }

    /** The CRC-32 the build recorded for a library. */
    long recordedCrc(String library) throws IOException {
        if (crcs == null) {
            crcs = readRecord(loader, folder + "/" + CRCS_FILE);
        }
        String crc = crcs.get(library);
        if (crc == null) {
            throw new IOException(folder + "/" + CRCS_FILE + " records nothing for " + library);
        }
        // Parsed, not formatted: a first Formatter costs a start milliseconds.
        return Long.parseLong(crc, 16);
    }

    static long crc32(byte[] content) {
        CRC32 crc = new CRC32();
        crc.update(content);
        return crc.getValue();
    }

    static String sha256(byte[] content) {
        return Digest.sha256(content);
    }

    /** Apart, so that a start that hashes nothing does not load the classes it names. */
    private static final class Digest {
        static String sha256(byte[] content) {
            try {
                return HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(content));
            } catch (NoSuchAlgorithmException e) {
                throw new IllegalStateException("every JVM has SHA-256", e);
            }
        }
    }

    /** The lines of a resource of the jar, or null when it has none by that name. */
    static List<String> readLines(ClassLoader loader, String path) throws IOException {
        byte[] content = readResource(loader, path);
        if (content == null) {
            return null;
        }
        String text = new String(content, StandardCharsets.UTF_8);
        List<String> lines = new ArrayList<>();
        for (int start = 0, end; start < text.length(); start = end + 1) {
            end = text.indexOf('\n', start);
            if (end < 0) {
                end = text.length();
            }
            lines.add(text.substring(start, end));
        }
        return lines;
    }

    /**
     * A resource's bytes, or null when there is none by that name. Read straight from the jar
     * this class came from when it holds the resource: a class loader's search walks the JDK's
     * own modules first, which costs a game's start milliseconds.
     */
    private static byte[] readResource(ClassLoader loader, String path) throws IOException {
        ZipFile jar = loader == PackagedNatives.class.getClassLoader() ? ownJarFile() : null;
        if (jar != null) {
            ZipEntry entry = jar.getEntry(path);
            if (entry != null) {
                try (InputStream in = jar.getInputStream(entry)) {
                    return readAll(in, entry.getSize());
                }
            }
        }
        try (InputStream in = loader.getResourceAsStream(path)) {
            return in == null ? null : in.readAllBytes();
        }
    }

    /** The stream's bytes; with the SIZE known, read straight into one array of that size. */
    private static byte[] readAll(InputStream in, long size) throws IOException {
        if (size < 0 || size > Integer.MAX_VALUE - 8) {
            return in.readAllBytes();
        }
        byte[] content = new byte[(int) size];
        int read = in.readNBytes(content, 0, content.length);
        if (read != content.length || in.read() != -1) {
            throw new IOException("the jar's entry is not the size its directory records");
        }
        return content;
    }

    /** The jar file this class was loaded from, or null when it came from elsewhere (a directory, an image). */
    private static final File OWN_JAR = ownJar();
    /**
     * The jar, opened once and kept: the class loader keeps it open anyway, and the JDK shares
     * one open file between the two.
     */
    private static ZipFile ownJarFile;

    private static synchronized ZipFile ownJarFile() throws IOException {
        if (ownJarFile == null && OWN_JAR != null) {
            ownJarFile = new ZipFile(OWN_JAR);
        }
        return ownJarFile;
    }

    private static File ownJar() {
        try {
            CodeSource source = PackagedNatives.class.getProtectionDomain().getCodeSource();
            if (source == null || source.getLocation() == null || !"file".equals(source.getLocation().getProtocol())) {
                return null;
            }
            // A file URL's path without escapes is the path itself; parsing it as a URI costs a start.
            String location = source.getLocation().getPath();
            File file = location.indexOf('%') < 0 && location.startsWith("/") && File.separatorChar == '/'
                    ? new File(location) : Path.of(source.getLocation().toURI()).toFile();
            return file.isFile() ? file : null;
        } catch (Exception e) {
            // Anything the location cannot be read by: read as from a directory.
            return null;
        }
    }
}
