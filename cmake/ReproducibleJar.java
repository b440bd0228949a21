import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.time.LocalDateTime;
import java.time.ZoneOffset;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.Enumeration;
import java.util.List;
import java.util.TreeMap;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipOutputStream;

/**
 * java ReproducibleJar.java JAR EPOCH_SECONDS [--drop PREFIX]... [-C DIR PATH]...
 *
 * <p>Rewrites a jar so that it depends on its contents alone: the entries under each PREFIX are
 * dropped, the files under DIR/PATH are added as PATH (replacing entries of the same name), and
 * every entry is written in name order (the manifest first, where JarInputStream looks for it)
 * with the time EPOCH_SECONDS and no extra fields.
 */
public final class ReproducibleJar {
    private static final List<String> FIRST = List.of("META-INF/", "META-INF/MANIFEST.MF");

    public static void main(String[] args) throws IOException {
        Path jar = Path.of(args[0]);
        LocalDateTime time = LocalDateTime.ofEpochSecond(Long.parseLong(args[1]), 0, ZoneOffset.UTC);
        List<String> dropped = new ArrayList<>();
        TreeMap<String, byte[]> entries = new TreeMap<>(
                Comparator.comparingInt(ReproducibleJar::rank).thenComparing(Comparator.naturalOrder()));
        try (ZipFile in = new ZipFile(jar.toFile())) {
            for (int i = 2; i < args.length; i += 2) {
                if (args[i].equals("--drop")) {
                    dropped.add(args[i + 1]);
                }
            }
            for (Enumeration<? extends ZipEntry> all = in.entries(); all.hasMoreElements();) {
                ZipEntry entry = all.nextElement();
                if (dropped.stream().noneMatch(entry.getName()::startsWith)) {
                    try (InputStream content = in.getInputStream(entry)) {
                        entries.put(entry.getName(), content.readAllBytes());
                    }
                }
            }
        }
        for (int i = 2; i < args.length; i += 3) {
            if (args[i].equals("--drop")) {
                i--;
                continue;
            }
            add(entries, Path.of(args[i + 1]), args[i + 2]);
        }
        Path rewritten = jar.resolveSibling(jar.getFileName() + ".tmp");
        try (OutputStream file = Files.newOutputStream(rewritten);
             ZipOutputStream out = new ZipOutputStream(file)) {
            for (var entry : entries.entrySet()) {
                ZipEntry written = new ZipEntry(entry.getKey());
                written.setTimeLocal(time);
                out.putNextEntry(written);
                out.write(entry.getValue());
                out.closeEntry();
            }
        }
        Files.move(rewritten, jar, StandardCopyOption.REPLACE_EXISTING);
    }

    /** Adds DIR/PATH as PATH: a file, or a directory with everything under it. */
    private static void add(TreeMap<String, byte[]> entries, Path directory, String path) throws IOException {
        Path top = directory.resolve(path);
        try (Stream<Path> files = Files.walk(top)) {
            for (Path file : (Iterable<Path>) files::iterator) {
                String name = directory.relativize(file).toString().replace('\\', '/');
                if (Files.isDirectory(file)) {
                    entries.put(name + "/", new byte[0]);
                } else {
                    entries.put(name, Files.readAllBytes(file));
                }
            }
        }
        // The directories above PATH, as jar writes them.
        for (Path parent = Path.of(path).getParent(); parent != null; parent = parent.getParent()) {
            entries.put(parent.toString().replace('\\', '/') + "/", new byte[0]);
        }
    }

    private static int rank(String name) {
        int at = FIRST.indexOf(name);
        return at >= 0 ? at : FIRST.size();
    }
}
