package net.quillmarsh.Tidewell.gamepad.testkit;

import java.lang.annotation.Documented;
import java.lang.annotation.ElementType;
import java.lang.annotation.Inherited;
import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;
import java.lang.annotation.Target;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.api.parallel.ResourceLock;

/**
 * Marks a JUnit 5 test class (or method) that uses the gamepad library: each test gets its own
 * {@link PadSession} (a parameter of that type receives it), started before the test and closed
 * after it, and the test fails if it left a pretend pad plugged in or rumbling. The tests hold the
 * resource lock {@value PadSession#RESOURCE}, so that in JUnit's parallel mode they run one at a
 * time while other tests run beside them; tests that use the library without a session should
 * lock it too, with {@code @ResourceLock(PadSession.RESOURCE)}.
 */
@Target({ElementType.TYPE, ElementType.METHOD})
@Retention(RetentionPolicy.RUNTIME)
@Documented
@Inherited
@ExtendWith(PadSessionExtension.class)
@ResourceLock(PadSession.RESOURCE)
public @interface GamepadTest {
}
